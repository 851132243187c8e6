// The pointer and button rules over the bird: fleeing, and a click on a shown
// notification that opens its page and acknowledges it.
#include <gtest/gtest.h>

#include <cstdio>
#include <filesystem>
#include <fstream>
#include <random>
#include <string>

#include "common/notification.h"
#include "feeds/feed_state.h"
#include "feeds/sources.h"
#include "platform/sim/sim.h"
#include "scene/scene_state.h"
#include "settings/build_settings.h"
#include "settings/settings_files.h"
#include "shell/input.h"

namespace fs = std::filesystem;

namespace {

// Runs the pointer and button handlers against a simulated platform and checks the three places
// where they leave a trace: the shared notification globals, the list of requests to the system,
// and the permanent file. Before each test the fixture moves into an empty folder, loads empty
// build settings and zeroes the globals. A test then sets the state through Settings and Show,
// calls one handler and reads the result.
class PointerAndButtons : public ::testing::Test {
 protected:
  void SetUp() override {
    sim::Reset();
    // Its own folder per run: the rules write "permanent.bin" to the working directory.
    folder_ = fs::temp_directory_path() /
              ("wc_input_" + std::string(::testing::UnitTest::GetInstance()->current_test_info()->name()) +
               "_" + std::to_string(std::random_device{}()));
    fs::remove_all(folder_);
    fs::create_directories(folder_);
    old_dir_ = fs::current_path();
    fs::current_path(folder_);
    Settings("");
    mouse_on_window = false;
    spawn_notify = false;
    notify_id = 0;
    notify_value = 0;
    notify_delay = 0.0f;
    prev_nvalue = 0;
    portal_data.insertions = 0;
    prev_portal_data.insertions = 0;
  }
  void TearDown() override {
    // The folder is left before it is removed, since Windows does not delete a process's current
    // directory.
    fs::current_path(old_dir_);
    fs::remove_all(folder_);
    LoadBuildSettings("no such file");
  }
  void Settings(const std::string& text) {
    // The stream is a temporary that closes at the end of this statement, so the text is on disk
    // before the next line loads it.
    std::ofstream("build.ini") << text;
    LoadBuildSettings("build.ini");
  }
  static void Show(int slot, int value) {
    notify_id = slot;
    notify_value = value;
    // The flag is set last and with release order: a reader that sees it true through an acquire
    // load also sees the slot and value written above.
    spawn_notify.store(true, std::memory_order_release);
  }

  fs::path folder_, old_dir_;
};

TEST_F(PointerAndButtons, PointerMoveSendsTheBirdAwayOnlyWithoutNotificationOrGrace) {
  // The grace counts only while it is above zero: -0.5 lets the bird flee just as 0 does, while
  // 0.3 holds it. A waiting notification holds it even with no grace left.
  struct Case {
    bool notification;
    float delay;
    bool flees;
  } cases[] = {{false, 0.0f, true}, {false, -0.5f, true}, {false, 0.3f, false}, {true, 0.0f, false}};
  for (const Case& c : cases) {
    mouse_on_window = false;
    spawn_notify = c.notification;
    notify_delay = c.delay;
    OnPointerMove();
    EXPECT_EQ(mouse_on_window, c.flees) << "notification " << c.notification << " delay " << c.delay;
  }
}

// Both things that hold the bird on a pointer move are set here, a notification and a grace of 1,
// and the right button overrides them.
TEST_F(PointerAndButtons, RightButtonSendsTheBirdAwayWhateverIsShown) {
  Show(kMailSlot, 3);
  notify_delay = 1.0f;
  OnRightButtonDown();
  EXPECT_TRUE(mouse_on_window);
  EXPECT_TRUE(spawn_notify) << "the notification stays";
}

TEST_F(PointerAndButtons, LeftClickWithoutNotificationDoesNothing) {
  // The two values differ on purpose: a click that acknowledged without looking at spawn_notify
  // would turn this 2 into 7.
  prev_nvalue = 2;
  notify_value = 7;
  OnLeftButtonDown();
  EXPECT_TRUE(sim::Requests().empty());
  EXPECT_EQ(prev_nvalue.load(), 2);
  EXPECT_EQ(notify_delay, 0.0f);
  EXPECT_FALSE(fs::exists(kPermanentFile));
}

TEST_F(PointerAndButtons, MailClickOpensTheInboxAndAcknowledgesInMemoryOnly) {
  Settings("mail_inbox_address = https://mail.example.test/inbox\n");
  Show(kMailSlot, 3);
  OnLeftButtonDown();
  EXPECT_EQ(sim::Requests(), std::vector<std::string>{"open https://mail.example.test/inbox"});
  EXPECT_EQ(prev_nvalue.load(), 3);
  EXPECT_FALSE(spawn_notify);
  // The click also starts a new grace, so by the pointer rule the next small move over the bird
  // does not send it away.
  EXPECT_EQ(notify_delay, 1.0f);
  EXPECT_FALSE(fs::exists(kPermanentFile)) << "a mail click writes no file";
}

TEST_F(PointerAndButtons, PortalClickOpensTheHomePageAndStoresTheCounters) {
  Settings("portal_base_address = http://portal.example.test\n");
  portal_data.insertions = 41;
  portal_data.downloads = 9;
  Show(kPortalSlot, 5);
  OnLeftButtonDown();
  EXPECT_EQ(sim::Requests(), std::vector<std::string>{"open http://portal.example.test/"});
  // What is acknowledged is the portal's own counter, 41, and not the 5 that the notification
  // showed.
  EXPECT_EQ(prev_portal_data.insertions.load(), 41);
  EXPECT_EQ(prev_nvalue.load(), 0) << "the mail count is not touched";
  EXPECT_FALSE(spawn_notify);
  EXPECT_EQ(notify_delay, 1.0f);
  // file_size throws when there is no file, so this checks both that the click wrote one and that
  // it is complete.
  EXPECT_EQ(fs::file_size(kPermanentFile), kPermanentFileSize);
}

TEST_F(PointerAndButtons, AnAddressThatIsNotAWebPageIsNeverOpenedButStillAcknowledged) {
  // The fourth address has an accepted scheme but no host, and is refused like the others.
  const char* addresses[] = {"C:\\Windows\\System32\\calc.exe", "file:///C:/secret.txt",
                             "cmd /c del *", "http://", "javascript:alert(1)"};
  for (const char* address : addresses) {
    sim::ClearRequests();
    Settings(std::string("mail_inbox_address = ") + address + "\n");
    Show(kMailSlot, 4);
    OnLeftButtonDown();
    EXPECT_TRUE(sim::Requests().empty()) << address;
    EXPECT_EQ(prev_nvalue.load(), 4) << address;
    EXPECT_FALSE(spawn_notify) << address;
  }
  EXPECT_TRUE(IsWebAddress("HTTPS://Mail.Example.test/"));
}

// Every source's slot is its own, and a slot no source raises (set from
// outside, e.g. by a simulated event) is dismissed without a page or an
// acknowledgement.
TEST_F(PointerAndButtons, EachSlotHasOneSourceAndASlotWithoutOneIsOnlyDismissed) {
  for (int i = 0; i < kNotificationSourceCount; ++i) {
    // The pointers are compared, not the contents: if two rows shared a slot, the lookup could
    // return only one of them and the other row would fail.
    EXPECT_EQ(SourceOfSlot(kNotificationSources[i].slot), &kNotificationSources[i]) << "row " << i;
  }
  Settings("mail_inbox_address = https://mail.example.test/inbox\nportal_base_address = http://portal.example.test\n");
  // A counter other than 0, so that a dismissal which wrongly acknowledged the portal would show
  // as 8 below.
  portal_data.insertions = 8;
  for (int slot : {int{kUsersAddedSlot}, int{kForumSlot}, int{kDownloadsSlot}, -1, 99}) {
    EXPECT_EQ(SourceOfSlot(slot), nullptr) << slot;
    Show(slot, 6);
    OnLeftButtonDown();
    EXPECT_TRUE(sim::Requests().empty()) << slot;
    EXPECT_EQ(prev_nvalue.load(), 0) << slot;
    EXPECT_EQ(prev_portal_data.insertions.load(), 0) << slot;
    EXPECT_FALSE(spawn_notify) << slot;
  }
  EXPECT_FALSE(fs::exists(kPermanentFile));
}

}  // namespace
