// Where the downloader writes: only a plain last path segment is ever a
// result file name, so no address can steer the write elsewhere.
#include "tools/http/http_target.h"

#include <gtest/gtest.h>

TEST(ResultFileNameTest, Cases) {
  struct Case {
    const char* address;
    const char* name;
  } cases[] = {
      {"https://mail.google.com/mail/feed/atom", "atom"},
      {"http://portal.example/chat/rss/site.php", "site.php"},
      {"https://127.0.0.1:8443/mail/feed/atom?user=x#top", "atom"},
      {"https://host/a/..", ""},
      {"https://host/a/.", ""},
      {"https://host/dir/", ""},
      {"https://host", ""},
      {"https://host?x=/atom", ""},
      {"atom", ""},
      {"", ""},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.address);
    EXPECT_EQ(ResultFileName(c.address), c.name);
  }
}
