// The tray menu: its positions, labels, ids and check marks; each command's
// effect on the settings file; the size change with its restart; start with
// Windows; the tray callback.
#include "shell/popup_menu.h"

#include <filesystem>

#include "scene/step_aside.h"
#include "shell/input.h"
#include "shell/tray_icon.h"
#include "shell_fixture.h"
#include "shell/stored_settings.h"

namespace {

// Drives the tray menu and the tray icon against a simulated platform. A test sets the shared
// settings or writes the build settings, runs a menu command, a tray click or a status update, and
// then reads what the simulation recorded: the filled menu, the requests made and the start-up
// entry, besides the settings file itself. Requests form one ordered list, so comparing the whole
// list also checks the order and that nothing else was asked. Tests that prepare an icon first
// clear that list before the step they look at.
const CheckStatus kChecked{true, "checked at 09:30, 2 unread"};
// The first field picks the icon, logged when true and failed when false, unless waiting news
// changes the picture. The text becomes the tip, after the program's name.
const CheckStatus kFailed{false, "the last check failed: wrong user name or password"};

using Kind = platform::MenuEntry::Kind;

class PopupMenuTest : public ShellFixture {};

// Puts an entry into one line, so that a failed comparison prints a readable menu. The id is part
// of it, which catches a label tied to the wrong command. A submenu has no id here, and its items
// are compared separately.
std::string Describe(const platform::MenuEntry& e) {
  if (e.kind == Kind::kSeparator) return "---";
  if (e.kind == Kind::kSubmenu) return "> " + e.label;
  return std::to_string(e.id) + " " + e.label + (e.checked ? " [x]" : "");
}

std::vector<std::string> Describe(const std::vector<platform::MenuEntry>& entries) {
  std::vector<std::string> out;
  for (const auto& e : entries) out.push_back(Describe(e));
  return out;
}

TEST_F(PopupMenuTest, FifteenPositionsWithLabelsIdsAndCheckMarks) {
  WriteBytes(kBuildSettingsFile,
             "mail_inbox_address = https://mail.example.test/inbox\nportal_base_address = http://portal.test\n");
  LoadBuildSettings();
  UpdatePopupMenu();
  // Places count from 0 and include the separators: Take Off is 0, the sound 3, the insertions 9
  // and AutoRun 11. Tests below read entries by these numbers, so an entry added or moved here
  // shifts them too.
  EXPECT_EQ(Describe(sim::MainMenu()), (std::vector<std::string>{
                                           "1014 Take Off",
                                           "1031 Hide for 1 hour",
                                           "> Mascot Size",
                                           "1022 Play Notify Sound [x]",
                                           "---",
                                           "1020 GMail: https://mail.example.test/inbox",
                                           "1019 Set GMail Account",
                                           "---",
                                           "1024 Quarro Portal: http://portal.test",
                                           "1023 Notify Quarro Insertions",
                                           "---",
                                           "1021 AutoRun (Startup)",
                                           "1015 About",
                                           "---",
                                           "1013 Exit",
                                       }));
  EXPECT_EQ(Describe(sim::Submenu()), (std::vector<std::string>{"1016 big [x]", "1017 normal", "1018 small"}));
}

// The menu names the configured provider, and shows the portal's entries
// only when a portal is configured.
TEST_F(PopupMenuTest, TheMenuNamesTheProviderAndShowsThePortalOnlyWhenConfigured) {
  // The feed address changes the labels from GMail, as in the test above, to Mail. Leaving out the
  // portal address drops its two entries and one separator, so 15 positions become 12.
  WriteBytes(kBuildSettingsFile,
             "mail_inbox_address = https://mail.example.test/inbox\n"
             "mail_feed_address = imaps://imap.example.test/INBOX\n");
  LoadBuildSettings();
  UpdatePopupMenu();
  EXPECT_EQ(Describe(sim::MainMenu()), (std::vector<std::string>{
                                           "1014 Take Off",
                                           "1031 Hide for 1 hour",
                                           "> Mascot Size",
                                           "1022 Play Notify Sound [x]",
                                           "---",
                                           "1020 Mail: https://mail.example.test/inbox",
                                           "1019 Set Mail Account",
                                           "---",
                                           "1021 AutoRun (Startup)",
                                           "1015 About",
                                           "---",
                                           "1013 Exit",
                                       }));
  // The dialog's steps are queued beforehand, because the command opens the dialog and the script
  // has to close it. Its title names the host alone, imap.example.test, taken from the feed
  // address.
  sim::ScriptDialog({{sim::DialogStep::Kind::kClose, 0, ""}});
  RunMenuCommand(kCmdAccount);
  EXPECT_TRUE(RecordedPrefix("dialog Mail Account (imap.example.test) owner=1"));
}

// The hour is the running program's alone: its item turns into "Show now"
// and back, and nothing is stored.
TEST_F(PopupMenuTest, HideForAnHourOffersShowNowAndStoresNothing) {
  const struct {
    int command;
    const char* item_after;
    bool hidden_after;
  } steps[] = {
      {kCmdHideForAnHour, "1032 Show now", true},
      {kCmdShowNow, "1031 Hide for 1 hour", false},
  };
  for (const auto& step : steps) {
    RunMenuCommand(step.command);
    UpdatePopupMenu();
    EXPECT_EQ(Describe(sim::MainMenu()[1]), step.item_after);
    EXPECT_EQ(HiddenForAnHour(), step.hidden_after);
    // take_off is the lasting choice, stored in the settings file. If the hour set it, the next
    // save would carry the hiding over into later runs.
    EXPECT_FALSE(take_off);
  }
  EXPECT_FALSE(std::filesystem::exists(kSettingsFile));
}

TEST_F(PopupMenuTest, CheckMarksFollowTheSettings) {
  // The portal is needed for the places read below. Without it the menu has 12 entries, with About
  // at 9 and Exit at 11 where the insertions and AutoRun are expected.
  WriteBytes(kBuildSettingsFile, "portal_base_address = http://portal.test\n");
  LoadBuildSettings();
  struct Case {
    bool take_off, sounds, autorun, insertions;
    float scale;
    const char* checked_size;  // null: none of the three
  } cases[] = {
      {true, false, true, true, 0.75f, "normal"},
      {false, true, false, false, 0.5f, "small"},
      {true, true, true, false, 0.6f, nullptr},
  };
  for (const Case& c : cases) {
    take_off = c.take_off;
    notify_sounds = c.sounds;
    startup_autorun = c.autorun;
    quarro_settings.notify_insertions[0] = c.insertions ? 1 : 0;
    scale = c.scale;
    UpdatePopupMenu();
    const auto menu = sim::MainMenu();
    // Stops the test before the indexing below could run past the end of a shorter menu.
    ASSERT_EQ(menu.size(), 15u);
    EXPECT_EQ(menu[0].checked, c.take_off);
    EXPECT_EQ(menu[3].checked, c.sounds);
    EXPECT_EQ(menu[9].checked, c.insertions);
    EXPECT_EQ(menu[11].checked, c.autorun);
    for (const auto& item : sim::Submenu()) {
      // With a null name the expected mark is false for each size, and the null is never compared
      // with a label. That is the 0.6 row: it equals none of 1.0, 0.75 and 0.5.
      EXPECT_EQ(item.checked, c.checked_size && item.label == c.checked_size) << item.label << " " << c.scale;
    }
  }
}

TEST_F(PopupMenuTest, TogglesRewriteTheirByteOfTheSettingsFile) {
  struct Case {
    int command;
    // The file starts with three one-byte flags, for take-off, sound and AutoRun, then the four
    // bytes of the scale from byte 3 to byte 6. The next block starts at 7, and the insertions
    // flag lies 266 bytes into it, at byte 273.
    size_t offset;  // the byte of "settings.bin" that changes
  } cases[] = {{kCmdTakeOff, 0}, {kCmdNotifySound, 1}, {kCmdNotifyInsertions, 7 + 266}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.command);
    // Saving first gives each round a file that matches the current settings, so the one differing
    // byte can come only from the command.
    SaveSettings();
    const std::string before = ReadBytes(kSettingsFile);
    RunMenuCommand(c.command);
    const std::string after = ReadBytes(kSettingsFile);
    ASSERT_EQ(after.size(), kSettingsFileSize);
    for (size_t i = 0; i < after.size(); ++i) {
      if (i == c.offset) {
        EXPECT_NE(after[i], before[i]);
      } else {
        EXPECT_EQ(after[i], before[i]) << "byte " << i;
      }
    }
    // Running the same command again flips the setting back, and the file must then equal the
    // first one byte for byte.
    RunMenuCommand(c.command);
    EXPECT_EQ(ReadBytes(kSettingsFile), before);
  }
}

TEST_F(PopupMenuTest, DismissedMenuAndUnknownIdsDoNothing) {
  // 1012 and 1025 lie just outside the ids 1013 to 1024, so a range test that is off by one would
  // show here.
  for (int command : {0, 1, 2, 1012, 1025}) RunMenuCommand(command);
  EXPECT_TRUE(sim::Requests().empty());
  EXPECT_FALSE(std::filesystem::exists(kSettingsFile));
}

TEST_F(PopupMenuTest, SizeChangeSavesRestartsAndQuits) {
  // The icon is put up first so that quitting has one to delete. Clearing the list then drops the
  // request that added it.
  UpdateNotifyIconData(kFailed);
  sim::ClearRequests();
  RunMenuCommand(kCmdSizeSmall);
  EXPECT_EQ(scale, 0.5f);
  // The order matters. The program lock is released before the new copy starts, or that copy could
  // find it still held, and the icon is removed before the quit.
  EXPECT_EQ(sim::Requests(), (std::vector<std::string>{
                                 "program-lock-release",
                                 "start-copy C:\\Program Files\\Windcourier\\windcourier.exe",
                                 "tray-delete owner=1",
                                 "quit",
                             }));
  const std::string saved = ReadBytes(kSettingsFile);
  ASSERT_EQ(saved.size(), kSettingsFileSize);
  float stored = 0;
  // The scale starts at byte 3, which is not aligned for a float, so its bytes are copied out
  // instead of being read through a float pointer.
  std::memcpy(&stored, saved.data() + 3, 4);
  EXPECT_EQ(stored, 0.5f);
}

TEST_F(PopupMenuTest, ChoosingTheCurrentSizeDoesNothing) {
  struct Case {
    float current;
    int command;
  } cases[] = {{1.0f, kCmdSizeBig}, {0.75f, kCmdSizeNormal}, {0.5f, kCmdSizeSmall}};
  // Each size is chosen while it is already in use, for example normal at 0.75. The command must
  // notice this before it acts, or picking the checked item would save and restart the program for
  // nothing.
  for (const Case& c : cases) {
    scale = c.current;
    RunMenuCommand(c.command);
    EXPECT_EQ(scale, c.current);
  }
  EXPECT_TRUE(sim::Requests().empty());
  EXPECT_FALSE(std::filesystem::exists(kSettingsFile));
}

TEST_F(PopupMenuTest, AutorunStoresTheQuotedPathAndRemovesIt) {
  RunMenuCommand(kCmdAutorun);
  EXPECT_TRUE(startup_autorun);
  // The quotes are part of the stored value: the path contains a space, and Windows could
  // otherwise split the command there.
  EXPECT_EQ(sim::AutorunValue(), "\"C:\\Program Files\\Windcourier\\windcourier.exe\"");
  EXPECT_EQ(ReadBytes(kSettingsFile).at(2), 1);

  RunMenuCommand(kCmdAutorun);
  EXPECT_FALSE(startup_autorun);
  EXPECT_TRUE(Recorded("autorun-delete"));
  EXPECT_EQ(sim::AutorunValue(), "");
  EXPECT_EQ(ReadBytes(kSettingsFile).at(2), 0);
}

TEST_F(PopupMenuTest, AutorunRefusedShowsThePermissionMessageAndSavesNothing) {
  sim::SetAutorunWritable(false);
  RunMenuCommand(kCmdAutorun);
  // The flag follows what was really stored and not what was asked for, so a refused entry leaves
  // it off and there is nothing to save.
  EXPECT_FALSE(startup_autorun);
  EXPECT_TRUE(Recorded(std::string("message-box owner=0 icon=warning title=Windcourier [permission error] text=") +
                       "Windcourier could not set itself to start when you log on: its start-up entry could "
                       "not be written.\nWith log = 1 in windcourier.ini the log says why."));
  EXPECT_FALSE(std::filesystem::exists(kSettingsFile));
  UpdatePopupMenu();
  EXPECT_FALSE(sim::MainMenu()[11].checked);
}

TEST_F(PopupMenuTest, SwitchingAutorunOffSavesEvenWithoutAStoredValue) {
  // The setting says on while the system holds no start-up entry. Switching off must not take the
  // missing entry for a refusal, or the setting could never be cleared.
  startup_autorun = true;
  RunMenuCommand(kCmdAutorun);
  EXPECT_TRUE(Recorded("autorun-delete"));
  EXPECT_EQ(ReadBytes(kSettingsFile).at(2), 0);
}

TEST_F(PopupMenuTest, PagesAboutAndExit) {
  WriteBytes(kBuildSettingsFile,
             "mail_inbox_address = https://mail.example.test/inbox\nportal_base_address = http://portal.test\n");
  LoadBuildSettings();
  // This update puts up the icon that Exit later deletes. Its own request is cleared on the next
  // line, so an added icon found at the end of the test can only come from the late update.
  UpdateNotifyIconData(kChecked);
  sim::ClearRequests();
  RunMenuCommand(kCmdOpenInbox);
  RunMenuCommand(kCmdOpenPortal);
  RunMenuCommand(kCmdAbout);
  RunMenuCommand(kCmdExit);
  EXPECT_EQ(sim::Requests(), (std::vector<std::string>{
                                 "open https://mail.example.test/inbox",
                                 "open http://portal.test/",
                                 std::string("message-box owner=0 icon=information title=Windcourier [Credits] text=") +
                                     CreditsText(),
                                 "tray-delete owner=1",
                                 "quit",
                             }));
  // After the quit a late update of the polling thread adds no icon.
  UpdateNotifyIconData(kChecked);
  EXPECT_FALSE(RecordedPrefix("tray-add"));
}

TEST_F(PopupMenuTest, PagesThatAreNotWebAddressesAreNotOpened) {
  WriteBytes(kBuildSettingsFile, "mail_inbox_address = C:\\Windows\\notepad.exe\n");
  LoadBuildSettings();
  RunMenuCommand(kCmdOpenInbox);
  RunMenuCommand(kCmdOpenPortal);  // no portal in this build
  EXPECT_FALSE(RecordedPrefix("open"));
}

TEST_F(PopupMenuTest, TrayCallbackShowsTheMenuOnARightPressOnly) {
  // One choice is queued for three clicks. The first two must leave it unused, the right press
  // takes it, and a further right press finds none and counts as dismissed.
  sim::ScriptMenuChoices({kCmdTakeOff});
  OnTrayIcon(platform::TrayClick::kOther);  // e.g. the pointer moving over it
  OnTrayIcon(platform::TrayClick::kLeftRelease);
  EXPECT_EQ(sim::Requests(), (std::vector<std::string>{"front owner=1", "front owner=1"}));
  EXPECT_FALSE(take_off);

  sim::ClearRequests();
  OnTrayIcon(platform::TrayClick::kRightPress);
  // The window is brought to the front before the menu is tracked, since on Windows a menu whose
  // window is not in the foreground does not close on a click elsewhere. Filling comes before
  // tracking, so the marks are current when the menu shows.
  EXPECT_EQ(sim::Requests(), (std::vector<std::string>{"front owner=1", "menu-fill", "menu-track owner=1"}));
  EXPECT_TRUE(take_off);
  EXPECT_EQ(ReadBytes(kSettingsFile).at(0), 1);

  // The menu is dismissed (no scripted choice left): nothing changes.
  sim::ClearRequests();
  OnTrayIcon(platform::TrayClick::kRightPress);
  EXPECT_TRUE(take_off);
  // The mark appears because this press filled the menu again after the earlier one had set
  // take_off.
  EXPECT_TRUE(sim::MainMenu()[0].checked);
}

// A bird sent away (and saved so) is named in the tip; a click on the icon
// brings it back and the tip shows the check again.
TEST_F(PopupMenuTest, TheTipOfABirdSentAwaySaysAClickBringsItBack) {
  RunMenuCommand(kCmdTakeOff);
  UpdateNotifyIconData(kChecked);
  // Being away replaces only the tip. The picture still tells how the check went.
  EXPECT_EQ(sim::Requests().back(), std::string("tray-add owner=1 icon=logged tip=") + kTipAway);

  sim::ClearRequests();
  OnTrayIcon(platform::TrayClick::kLeftRelease);
  EXPECT_FALSE(take_off);
  EXPECT_EQ(ReadBytes(kSettingsFile).at(0), 0);
  // No new status is passed in here: the text comes from the last update, which has to be
  // remembered while the away tip covers it.
  EXPECT_EQ(sim::Requests().back(), "tray-change owner=1 icon=logged tip=Windcourier: checked at 09:30, 2 unread");

  // Sent away from the menu while the icon is shown: the tip changes at once.
  sim::ClearRequests();
  RunMenuCommand(kCmdTakeOff);
  EXPECT_EQ(sim::Requests().back(), std::string("tray-change owner=1 icon=logged tip=") + kTipAway);
}

// The picture: news while it waits after a good check, the failed icon
// after a failed one whatever waits; news told before the icon exists shows
// with its first update, and telling the same news again changes nothing.
TEST_F(PopupMenuTest, TheIconShowsNewsWhileItWaitsAndAFailedCheckOutranksIt) {
  const CheckStatus failing{false, "the last check failed"};
  const std::string logged = " tip=" + TipOfStatus(kChecked), failed = " tip=" + TipOfStatus(failing);
  // The rows act on one icon and build on each other. News told in the first row makes no request
  // but is kept, so the first check adds the icon as news. The failed check finds news still
  // waiting and shows failed. The news is then acknowledged, so the last good check shows logged.
  struct Step {
    const char* what;
    bool is_check;  // a check's outcome, else the frame loop telling whether news waits
    // For a check, whether it succeeded; for the frame loop, whether news is waiting.
    bool value;
    std::string shown;  // the request made, empty when none is
  } steps[] = {
      {"news before the icon exists", false, true, ""},
      {"the first check", true, true, "tray-add owner=1 icon=news" + logged},
      {"the same news again", false, true, ""},
      {"acknowledged", false, false, "tray-change owner=1 icon=logged" + logged},
      {"new news", false, true, "tray-change owner=1 icon=news" + logged},
      {"a failed check", true, false, "tray-change owner=1 icon=failed" + failed},
      {"acknowledged after it", false, false, "tray-change owner=1 icon=failed" + failed},
      {"a good check", true, true, "tray-change owner=1 icon=logged" + logged},
  };
  for (const Step& step : steps) {
    SCOPED_TRACE(step.what);
    sim::ClearRequests();
    if (step.is_check) {
      UpdateNotifyIconData(step.value ? kChecked : failing);
    } else {
      ShowNewsOnNotifyIcon(step.value);
    }
    // Each step makes one request at most, and an unchanged picture and tip make none.
    EXPECT_EQ(sim::Requests(), step.shown.empty() ? std::vector<std::string>{} : std::vector<std::string>{step.shown});
  }
}

TEST_F(PopupMenuTest, ARestartedShellGetsTheIconBackAsLastShown) {
  // Two different states are shown in turn, so the restored icon proves that the later one is
  // remembered and not the first.
  UpdateNotifyIconData(kFailed);
  UpdateNotifyIconData(kChecked);
  sim::ClearRequests();
  RestoreNotifyIcon();  // the new taskbar has no icons: add, nothing to delete
  EXPECT_EQ(sim::Requests(), (std::vector<std::string>{"tray-add owner=1 icon=logged tip=Windcourier: checked at 09:30, 2 unread"}));

  RemoveNotifyIcon();
  sim::ClearRequests();
  RestoreNotifyIcon();  // after quitting: nothing comes back
  EXPECT_TRUE(sim::Requests().empty());
}

// A choice whose save fails is kept for the run and told once, naming the
// file and the folder; later failures of the run, of either file, say
// nothing more.
TEST_F(PopupMenuTest, AFailedSaveIsToldOnceAndTheChoiceIsKept) {
  // The folder passes the start-up check, so nothing has been told yet and the one message is left
  // for the first save that fails.
  ASSERT_TRUE(CheckProgramFolderWritable());
  sim::ClearRequests();
  // Folders take the names under which the saves write first. With a file inside, each can neither
  // be opened as a file nor be simply removed, so the save fails without any change to access
  // rights.
  for (const char* blocked : {"settings.bin.tmp", "permanent.bin.tmp"}) {
    std::filesystem::create_directory(blocked);
    WriteBytes(std::string(blocked) + "/held", "x");
  }
  RunMenuCommand(kCmdTakeOff);
  RunMenuCommand(kCmdNotifySound);
  notify_id = kPortalSlot;  // a click acknowledging portal news stores permanent.bin
  spawn_notify = true;
  OnLeftButtonDown();
  EXPECT_TRUE(take_off);
  EXPECT_FALSE(notify_sounds);
  EXPECT_FALSE(std::filesystem::exists(kSettingsFile));
  std::vector<std::string> boxes;
  for (const std::string& r : sim::Requests()) {
    if (r.rfind("message-box", 0) == 0) boxes.push_back(r);
  }
  // Three saves fail, two of settings.bin and one of permanent.bin, yet one box appears. It names
  // settings.bin because that save failed first.
  ASSERT_EQ(boxes.size(), 1u);
  EXPECT_EQ(boxes[0].rfind(std::string("message-box owner=0 icon=warning title=") + kSaveFailedTitle, 0), 0u)
      << boxes[0];
  EXPECT_NE(boxes[0].find("\"settings.bin\""), std::string::npos) << boxes[0];
  EXPECT_NE(boxes[0].find(std::filesystem::current_path().string()), std::string::npos) << boxes[0];
}

// A folder that takes no new file is told at start-up, once; the saves that
// then fail say nothing more.
TEST_F(PopupMenuTest, AFolderThatTakesNoFileIsToldOnceAtStartUp) {
  // The start-up check tries to write a file of this name, so a filled folder in its place makes
  // the check fail.
  std::filesystem::create_directory("windcourier.write-check.tmp");
  WriteBytes("windcourier.write-check.tmp/held", "x");
  std::filesystem::create_directory("settings.bin.tmp");
  WriteBytes("settings.bin.tmp/held", "x");
  sim::ClearRequests();
  EXPECT_FALSE(CheckProgramFolderWritable());
  // This save is blocked as well, but the start-up check has already used the run's one message.
  // The only box therefore carries the folder title and not the one for a failed save.
  RunMenuCommand(kCmdTakeOff);
  std::vector<std::string> boxes;
  for (const std::string& r : sim::Requests()) {
    if (r.rfind("message-box", 0) == 0) boxes.push_back(r);
  }
  ASSERT_EQ(boxes.size(), 1u);
  EXPECT_EQ(boxes[0].rfind(std::string("message-box owner=0 icon=warning title=") + kFolderNotWritableTitle, 0), 0u)
      << boxes[0];
  EXPECT_NE(boxes[0].find(std::filesystem::current_path().string()), std::string::npos) << boxes[0];
  EXPECT_TRUE(take_off);
}

}  // namespace
