// The optional "windcourier.ini": defaults without it, overrides with it.
#include "settings/build_settings.h"

#include <gtest/gtest.h>

#include "temp_folder.h"

namespace {

// Each test writes the settings file into a fresh working directory, loads it, and checks the
// values and reports that come back. The loaded values belong to the whole process and outlive the
// folder, so TearDown loads a name that does not exist to bring the defaults back for the next
// test. Reports gather apart from the values and are handed over once: taking them empties the
// list.
class BuildSettingsTest : public ::testing::Test {
 protected:
  void TearDown() override { LoadBuildSettings("no-such-file.ini"); }
  TempFolder folder;
};

TEST_F(BuildSettingsTest, DefaultsWithoutAFile) {
  LoadBuildSettings();
  EXPECT_EQ(MailInboxAddress(), "https://mail.google.com/mail/");
  EXPECT_EQ(MailFeedAddress(), "https://mail.google.com/mail/feed/atom");
  EXPECT_EQ(PortalBaseAddress(), "");
  EXPECT_EQ(PortalFeedAddress(), "");
  EXPECT_EQ(MaxFps(), 60);
}

TEST_F(BuildSettingsTest, FileOverridesKeysAndIgnoresTheRest) {
  WriteBytes(kBuildSettingsFile,
             "# test setup\n"
             "  mail_feed_address =  https://127.0.0.1:8443/mail/feed/atom  \r\n"
             "portal_base_address = http://127.0.0.1:8080/\n"
             "not a setting line\n"
             "max_fps = 30\n"
             "max_fps = 24\n"
             "hook_mail_wait_ms = soon\n"
             "hook_portal_wait_ms = 99999999999\n");
  LoadBuildSettings();
  EXPECT_TRUE(TakeBuildSettingsReports().empty());
  EXPECT_EQ(MailFeedAddress(), "https://127.0.0.1:8443/mail/feed/atom");
  EXPECT_EQ(MailInboxAddress(), "https://mail.google.com/mail/");
  EXPECT_EQ(PortalFeedAddress(), "http://127.0.0.1:8080/chat/rss/site.php");
  EXPECT_EQ(MaxFps(), 24);
  EXPECT_EQ(HookMailWaitMs(), 9000);
  EXPECT_EQ(HookPortalWaitMs(), 19000);
}

// A number below the least a key accepts reads as the key's default: no
// negative rate cap, no waits or pauses of 0 ms; switches take any number.
TEST_F(BuildSettingsTest, NumbersBelowAKeysLeastReadAsItsDefault) {
  struct Case {
    const char* line;
    int (*read)();
    int expected;
  } cases[] = {
      {"max_fps = -1", MaxFps, 60},
      {"max_fps = 0", MaxFps, 0},
      {"hook_poll_interval_ms = 0", HookPollIntervalMs, 20000},
      {"hook_mail_wait_ms = -5", HookMailWaitMs, 9000},
      {"hook_portal_wait_ms = 1", HookPortalWaitMs, 1},
      {"hook_frame_statistics = -3", HookFrameStatistics, -3},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.line);
    WriteBytes(kBuildSettingsFile, std::string(c.line) + "\n");
    LoadBuildSettings();
    EXPECT_EQ(c.read(), c.expected);
  }
}

// How editors and hands write the file: a byte-order mark, UTF-16, comments
// after the value, quotes around it.
TEST_F(BuildSettingsTest, WrittenTheWaysEditorsWriteIt) {
  const std::string feed = "https://127.0.0.1:8443/mail/feed/atom";
  auto utf16 = [](const std::string& text, bool big_endian) {
    std::string out = big_endian ? "\xFE\xFF" : "\xFF\xFE";
    for (char c : text) {
      out.push_back(big_endian ? '\0' : c);
      out.push_back(big_endian ? c : '\0');
    }
    return out;
  };
  struct Case {
    const char* what;
    std::string bytes;
    std::string expected;
  } cases[] = {
      {"UTF-8 byte-order mark", "\xEF\xBB\xBFmail_feed_address = " + feed + "\n", feed},
      {"UTF-16 little-endian", utf16("mail_feed_address = " + feed + "\r\n", false), feed},
      {"UTF-16 big-endian", utf16("mail_feed_address = " + feed + "\r\n", true), feed},
      {"comment after the value", "mail_feed_address = " + feed + "   # the test server\n", feed},
      {"comment after a tab", "mail_feed_address = " + feed + "\t# the test server\n", feed},
      {"double quotes", "mail_feed_address = \"" + feed + "\"\n", feed},
      {"single quotes and a comment", "mail_feed_address = '" + feed + "'  # quoted\n", feed},
      {"a '#' inside the value stays", "mail_feed_address = " + feed + "#x\n", feed + "#x"},
      {"quotes keep what they hold", "mail_feed_address = \"" + feed + " # not a comment\"\n",
       feed + " # not a comment"},
      {"only one pair of quotes goes", "mail_feed_address = \"\"" + feed + "\"\"\n", "\"" + feed + "\""},
      {"a comment alone empties the value", "mail_feed_address = # none yet\n", ""},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    WriteBytes(kBuildSettingsFile, c.bytes);
    LoadBuildSettings();
    EXPECT_EQ(MailFeedAddress(), c.expected);
    EXPECT_TRUE(TakeBuildSettingsReports().empty());
  }
}

TEST_F(BuildSettingsTest, UnknownKeysAndAnUnreadableFileAreReportedOnce) {
  WriteBytes(kBuildSettingsFile, "mail_feed_adress = https://example.invalid/atom\nmax_fps = 30\n");
  LoadBuildSettings();
  EXPECT_EQ(MaxFps(), 30);
  EXPECT_EQ(MailFeedAddress(), "https://mail.google.com/mail/feed/atom");
  const std::vector<std::string> reports = TakeBuildSettingsReports();
  ASSERT_EQ(reports.size(), 1u);
  EXPECT_NE(reports[0].find("\"mail_feed_adress\""), std::string::npos) << reports[0];
  EXPECT_NE(reports[0].find("line 1"), std::string::npos) << reports[0];
  EXPECT_TRUE(TakeBuildSettingsReports().empty());

  std::filesystem::remove(kBuildSettingsFile);
  LoadBuildSettings();
  EXPECT_TRUE(TakeBuildSettingsReports().empty());  // no file is no fault

  std::filesystem::create_directory(kBuildSettingsFile);
  LoadBuildSettings();
  EXPECT_EQ(MaxFps(), 60);
  const std::vector<std::string> unreadable = TakeBuildSettingsReports();
  ASSERT_EQ(unreadable.size(), 1u);
  EXPECT_NE(unreadable[0].find("cannot be read"), std::string::npos) << unreadable[0];
}

}  // namespace
