// Texts an older build stored from its dialog open as UTF-8: UTF-8 itself is
// kept, and a text in the bytes an older dialog gave comes back as typed.
#include <gtest/gtest.h>

#include <string>

#include "backend_fixture.h"
#include "platform/platform.h"

namespace {

TEST(DialogTextTest, OlderStoredTextOpensAsUtf8) {
  const std::string kTyped[] = {"", "alice", "pw d", "p\xc3\xa4ssw\xc3\xb6rd-1", "j\xc3\xb6rg", std::string(259, 'p')};
  for (const std::string& typed : kTyped) {
    SCOPED_TRACE(typed);
    EXPECT_EQ(platform::DialogTextAsUtf8(typed), typed);
    EXPECT_EQ(platform::DialogTextAsUtf8(backend_fixture::TextAsOlderDialogGaveIt(typed)), typed);
  }
}

}  // namespace
