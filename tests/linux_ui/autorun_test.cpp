// The autostart entry: the Exec line must name exactly the program, however
// its path is spelt, and switching off must leave no entry behind.
#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <string>

#include "platform/linux/linux_autorun.h"
#include "platform/platform.h"
#include "support/scratch_dir.h"

namespace {

std::string ReadText(const std::string& path) {
  const std::vector<unsigned char> bytes = ReadFileBytes(path);
  return std::string(bytes.begin(), bytes.end());
}

TEST(AutorunEntry, ExecQuotesAndEscapesEveryCharacterTheEntryRulesReserve) {
  struct Case {
    const char* path;
    const char* exec;
  } cases[] = {
      {"/usr/bin/windcourier", R"("/usr/bin/windcourier")"},
      {"/home/a b/windcourier", R"("/home/a b/windcourier")"},
      // Inside the quotes ", `, $ and \ take a backslash; the value's own
      // string escape then doubles every backslash.
      {"/opt/we\"ird/wc", R"("/opt/we\\"ird/wc")"},
      {"/opt/$HOME/wc", R"("/opt/\\$HOME/wc")"},
      {"/opt/`id`/wc", R"("/opt/\\`id\\`/wc")"},
      {"/opt/back\\slash/wc", R"("/opt/back\\\\slash/wc")"},
      // % starts a field code.
      {"/opt/100%/wc", R"("/opt/100%%/wc")"},
      // A line break would end the Exec line and start a new key.
      {"/opt/two\nExec=/bin/false", ""},
  };
  for (const Case& c : cases) EXPECT_EQ(autorun_entry::ExecValue(c.path), c.exec) << c.path;
}

TEST(AutorunEntry, TheCoresQuotedCommandNamesTheProgramInside) {
  EXPECT_EQ(autorun_entry::ProgramOf("\"/usr/bin/windcourier\""), "/usr/bin/windcourier");
  EXPECT_EQ(autorun_entry::ProgramOf("/usr/bin/windcourier"), "/usr/bin/windcourier");
}

class AutorunFile : public testing::Test {
 protected:
  void SetUp() override { setenv("XDG_CONFIG_HOME", scratch_.Path("config").c_str(), 1); }
  void TearDown() override { unsetenv("XDG_CONFIG_HOME"); }
  std::string Entry() const { return scratch_.Path("config/autostart/windcourier.desktop"); }
  ScratchDir scratch_{"wc-autorun"};
};

TEST_F(AutorunFile, SwitchingOnWritesTheUsersEntryAndOffRemovesIt) {
  ASSERT_TRUE(platform::WriteAutorunValue("\"/opt/wind courier/windcourier\""));
  const std::string text = ReadText(Entry());
  EXPECT_EQ(text.rfind("[Desktop Entry]\n", 0), 0u) << text;
  EXPECT_NE(text.find("\nType=Application\n"), std::string::npos) << text;
  EXPECT_NE(text.find("\nExec=\"/opt/wind courier/windcourier\"\n"), std::string::npos) << text;
  EXPECT_FALSE(std::filesystem::exists(Entry() + ".tmp"));
  platform::DeleteAutorunValue();
  EXPECT_FALSE(std::filesystem::exists(Entry()));
  // Off again with no entry: nothing to do, nothing fails.
  platform::DeleteAutorunValue();
  EXPECT_FALSE(std::filesystem::exists(Entry()));
}

TEST_F(AutorunFile, AnEntryThatCannotBeWrittenIsReportedAndLeavesNothing) {
  // The configuration folder is a file: no autostart folder can be made.
  std::filesystem::create_directories(scratch_.path());
  { std::ofstream(scratch_.Path("config")) << "not a folder"; }
  EXPECT_FALSE(platform::WriteAutorunValue("\"/usr/bin/windcourier\""));
  // A path the entry cannot carry is refused before anything is written.
  std::filesystem::remove(scratch_.Path("config"));
  EXPECT_FALSE(platform::WriteAutorunValue("\"/opt/a\nb/windcourier\""));
  EXPECT_FALSE(std::filesystem::exists(Entry()));
}

}  // namespace
