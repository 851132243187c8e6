// Where the downloader writes: only a plain last path segment is ever a
// result file name, on Windows as elsewhere, so no address can steer the
// write into another folder, an alternate stream or a device.
#include "downloader/result_name.h"

#include <gtest/gtest.h>

TEST(ResultFileNameTest, Cases) {
  struct Case {
    std::string address;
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
      {"https://host/a/..\\..\\evil", ""},
      {"https://host/a/..\\evil.txt", ""},
      {"https://host/feed/atom:ads", ""},
      {"https://host/feed/C:atom", ""},
      {"https://host/feed/at*om", ""},
      {"https://host/feed/a<b>", ""},
      {"https://host/feed/a|b", ""},
      {"https://host/feed/a\"b", ""},
      {"https://host/feed/a\tb", ""},
      {"https://host/feed/atom.", ""},
      {"https://host/feed/atom ", ""},
      {"https://host/feed/CON", ""},
      {"https://host/feed/nul", ""},
      {"https://host/feed/Aux.xml", ""},
      {"https://host/feed/prn .txt", ""},
      {"https://host/feed/COM1", ""},
      {"https://host/feed/lpt9.log", ""},
      {"https://host/feed/COM\xC2\xB9", ""},
      {"https://host/feed/CONOUT$", ""},
      {"https://host/feed/" + std::string(256, 'a'), ""},
      // Near misses that are plain names.
      {"https://host/feed/console", "console"},
      {"https://host/feed/COM10", "COM10"},
      {"https://host/feed/nul_atom", "nul_atom"},
      {"https://host/feed/.atom", ".atom"},
      {"https://host/feed/site.v2.php", "site.v2.php"},
      {"https://host/feed/%2e%2e", "%2e%2e"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.address);
    EXPECT_EQ(ResultFileName(c.address), c.name);
  }
}

// An IMAP server's count lands where the mail check reads its feed.
TEST(ResultFileNameTest, AnImapServerWritesTheMailFeedsFile) {
  const struct Case {
    const char* address;
    bool imap;
    const char* file;
  } cases[] = {
      {"imaps://imap.example.test/", true, "atom"},
      {"IMAPS://imap.example.test:993", true, "atom"},
      {"imap://imap.example.test/", true, "atom"},  // the downloader refuses it, with no file
      {"https://imap.example.test/imaps://x/atom", false, "atom"},
      {"https://mail.example.test/", false, ""},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.address);
    EXPECT_EQ(IsImapAddress(c.address), c.imap);
    EXPECT_EQ(DownloadResultFile(c.address), c.file);
  }
}
