// The optional "windcourier.ini": defaults without it, overrides with it.
#include "settings/build_settings.h"

#include <gtest/gtest.h>

#include "temp_folder.h"

namespace {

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
  EXPECT_EQ(BuildSettingInt("max_fps", 60), 60);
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
  EXPECT_EQ(MailFeedAddress(), "https://127.0.0.1:8443/mail/feed/atom");
  EXPECT_EQ(MailInboxAddress(), "https://mail.google.com/mail/");
  EXPECT_EQ(PortalFeedAddress(), "http://127.0.0.1:8080/chat/rss/site.php");
  EXPECT_EQ(BuildSettingInt("max_fps", 60), 24);
  EXPECT_EQ(BuildSettingInt("hook_mail_wait_ms", 9000), 9000);
  EXPECT_EQ(BuildSettingInt("hook_portal_wait_ms", 19000), 19000);
}

}  // namespace
