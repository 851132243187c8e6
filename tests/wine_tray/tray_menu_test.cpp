// The tray icon's menu on the real program: each choice changes its byte of
// "settings.bin", About shows the credits, start with Windows writes and
// removes the quoted Run value, "small" restarts the program at 230 x 230,
// and Exit ends it; a right press on the bird opens the same menu, and an
// open menu stays open while checks run.
#include <gtest/gtest.h>

#include "../wine/probe.h"
#include "tray_args.h"
#include "tray_probe.h"

namespace {

// These tests drive one running copy of the program through its tray menu and check what each
// choice leaves behind: bytes of the settings file, a registry value, windows on screen. The suite
// starts that copy once, after deleting the old settings file, and the tests share its window
// handle, so state carries over from test to test. The order matters: the first test expects no
// settings file yet, and the last one ends the shared copy.
constexpr size_t kSettingsSize = 277;
constexpr const char* kRunKey = "SOFTWARE\\Microsoft\\Windows\\CurrentVersion\\Run";

// The user's Run value (or root's), "(none)" when there is none.
std::string RunValue(HKEY root = HKEY_CURRENT_USER) {
  char value[1024] = {};
  DWORD size = sizeof value;
  if (::RegGetValueA(root, kRunKey, "Windcourier", RRF_RT_REG_SZ, nullptr, value, &size) !=
      ERROR_SUCCESS) {
    return "(none)";
  }
  return value;
}

// Waits until byte offset of "settings.bin" holds value (the file whole).
bool SettingsByteBecomes(size_t offset, char value) {
  return probe::WaitUntil(
      [&] {
        const std::string s = tray::ReadDistFile("settings.bin");
        // The size is tested first, so a missing file (read as "") or a half-written one is never
        // indexed and just waits for the next poll.
        return s.size() == kSettingsSize && s[offset] == value;
      },
      10000, 50);
}

class TrayMenu : public ::testing::Test {
 protected:
  static void SetUpTestSuite() {
    // A portal is configured so that its entries are on the menu.
    tray::WriteFeedSettings("https://127.0.0.1:" + tray::port + "/mail/feed/atom", 3000,
                            "portal_base_address = http://127.0.0.1:9\n");
    tray::RemoveDistFile("settings.bin");
    bird_ = tray::StartProgram(&running_);
  }
  static void TearDownTestSuite() { program::Stop(&running_); }
  void SetUp() override { ASSERT_NE(bird_, nullptr) << "the program's window did not appear"; }

  static program::Running running_;
  static HWND bird_;
};

program::Running TrayMenu::running_;
HWND TrayMenu::bird_ = nullptr;

TEST_F(TrayMenu, ARightPressOnTheIconOpensTheMenuAndALeftReleaseDoesNot) {
  ::PostMessageA(bird_, 1025, 1012, WM_LBUTTONUP);
  // An absence cannot be waited for, so the menu gets a fixed half second to show up wrongly.
  probe::Pump(500);
  EXPECT_EQ(::FindWindowA("#32768", nullptr), nullptr);
  HWND menu = tray::OpenTrayMenu(bird_);
  ASSERT_NE(menu, nullptr);
  probe::Pump(300);
  tray::SaveScreen("tray-menu");
  const RECT r = probe::WindowRect(menu);
  EXPECT_GT(r.bottom - r.top, 100);  // fourteen positions
  ::PostMessageA(menu, WM_KEYDOWN, VK_ESCAPE, 1);
  EXPECT_TRUE(tray::WaitForGone(menu, 5000));
  EXPECT_TRUE(tray::ReadDistFile("settings.bin").empty()) << "a dismissed menu stores nothing";
}

TEST_F(TrayMenu, ARightPressOnTheBirdOpensTheSameMenu) {
  DWORD pid = 0;
  ::GetWindowThreadProcessId(bird_, &pid);
  const RECT r = probe::WindowRect(bird_);
  ::PostMessageA(bird_, WM_RBUTTONDOWN, MK_RBUTTON, MAKELPARAM((r.right - r.left) / 2, (r.bottom - r.top) / 2));
  HWND menu = nullptr;
  ASSERT_TRUE(probe::WaitUntil([&] { return (menu = ::FindWindowA("#32768", nullptr)) != nullptr; }, 10000, 20));
  probe::Pump(300);
  tray::SaveScreen("bird-menu");
  const RECT m = probe::WindowRect(menu);
  EXPECT_GT(m.bottom - m.top, 100);  // the fourteen positions of the tray's menu
  ::PostMessageA(menu, WM_KEYDOWN, VK_ESCAPE, 1);
  EXPECT_TRUE(tray::WaitForGone(menu, 5000));
}

TEST_F(TrayMenu, ChoicesRewriteTheirByteOfTheSettingsFile) {
  // The rows run in order on the same program. Take Off comes first and last to show that a second
  // choice turns byte 0 back from 1 to 0.
  const struct {
    const char* label;
    int position;
    size_t offset;
    char value;
  } cases[] = {
      {"Take Off", tray::kTakeOff, 0, 1},
      {"Play Notify Sound", tray::kPlayNotifySound, 1, 0},
      {"Notify Quarro Insertions", tray::kNotifyInsertions, 7 + 266, 1},
      {"Take Off again", tray::kTakeOff, 0, 0},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.label);
    ASSERT_TRUE(tray::ChooseMenuItem(bird_, c.position));
    EXPECT_TRUE(SettingsByteBecomes(c.offset, c.value));
  }
  const std::string s = tray::ReadDistFile("settings.bin");
  ASSERT_EQ(s.size(), kSettingsSize);
  EXPECT_EQ(s[2], 0);
  // The length 4 is needed because the literal begins with NUL bytes. Read as a little-endian
  // float they are 0x3F800000, which is 1.0.
  EXPECT_EQ(s.substr(3, 4), std::string("\x00\x00\x80\x3f", 4));  // scale 1.0 unchanged
}

TEST_F(TrayMenu, AboutShowsTheCredits) {
  ASSERT_TRUE(tray::ChooseMenuItem(bird_, tray::kAbout));
  HWND box = tray::WaitForWindow(running_, "Windcourier [Credits]", "#32770", 10000);
  ASSERT_NE(box, nullptr);
  EXPECT_NE(tray::MessageBoxText(box).find("Windcourier"), std::string::npos);
  tray::SaveScreen("tray-about");
  EXPECT_TRUE(tray::PressButton(box, "OK"));
  EXPECT_TRUE(tray::WaitForGone(box, 5000));
}

TEST_F(TrayMenu, StartWithWindowsWritesTheQuotedPathAndRemovesIt) {
  ASSERT_TRUE(tray::ChooseMenuItem(bird_, tray::kAutorun));
  EXPECT_TRUE(SettingsByteBecomes(2, 1));
  EXPECT_EQ(RunValue(), "\"" + tray::program_path + "\"");
  EXPECT_EQ(RunValue(HKEY_LOCAL_MACHINE), "(none)") << "for this user only";
  ASSERT_TRUE(tray::ChooseMenuItem(bird_, tray::kAutorun));
  EXPECT_TRUE(SettingsByteBecomes(2, 0));
  EXPECT_TRUE(probe::WaitUntil([] { return RunValue() == "(none)"; }, 20000, 100)) << RunValue();
}

TEST_F(TrayMenu, SmallRestartsTheProgramAt230By230) {
  const RECT before = probe::WindowRect(bird_);
  // Half of 461 is 230.5, and the restarted window is expected at 230.
  EXPECT_EQ(before.right - before.left, 461);
  ASSERT_TRUE(tray::ChooseMenuItem(bird_, tray::kMascotSize, 2));
  DWORD code = 0;
  EXPECT_TRUE(program::WaitForExit(running_, 20000, &code));
  HWND restarted = nullptr;
  ASSERT_TRUE(probe::WaitUntil(
      [&] {
        restarted = ::FindWindowA("Windcourier", "Windcourier");
        // The old handle is refused so that a lingering first window cannot pass for the new one.
        // The search is by class and title because running_ still describes the first process.
        return restarted != nullptr && restarted != bird_;
      },
      30000, 100));
  const RECT r = probe::WindowRect(restarted);
  EXPECT_EQ(r.right - r.left, 230);
  EXPECT_EQ(r.bottom - r.top, 230);
  const std::string s = tray::ReadDistFile("settings.bin");
  ASSERT_EQ(s.size(), kSettingsSize);
  EXPECT_EQ(s.substr(3, 4), std::string("\x00\x00\x00\x3f", 4));  // 0.5

  // Exit on the new copy ends it.
  DWORD pid = 0;
  ::GetWindowThreadProcessId(restarted, &pid);
  // Opened before Exit is chosen: the handle keeps the process object waitable even if the program
  // ends at once.
  HANDLE process = ::OpenProcess(SYNCHRONIZE, FALSE, pid);
  ASSERT_NE(process, nullptr);
  ASSERT_TRUE(tray::ChooseMenuItem(restarted, tray::kExit));
  EXPECT_EQ(::WaitForSingleObject(process, 20000), WAIT_OBJECT_0);
  ::CloseHandle(process);
  EXPECT_FALSE(::IsWindow(restarted));
  EXPECT_TRUE(probe::WaitUntil([] { return tray::TrayIconPicture() == tray::TrayPicture::kUnknown; }, 10000, 100))
      << "the tray icon stayed";
}

// Checks every half second, each running the downloader for the portal's
// feed on a closed loopback port (it fails and the log says so): the menu
// opened from the icon is still the open menu after three of them.
TEST(TrayMenuThroughChecks, AnOpenMenuStaysOpenWhileChecksRun) {
  ASSERT_TRUE(tray::WriteFeedSettings("https://127.0.0.1:" + tray::port + "/mail/feed/atom", 500,
                                      "portal_base_address = http://127.0.0.1:9\nlog = 1\n"));
  tray::RemoveDistFile("windcourier.log");
  program::Running running;
  HWND bird = tray::StartProgram(&running);
  ASSERT_NE(bird, nullptr);
  auto portal_lines = [] {
    const std::string log = tray::ReadDistFile("windcourier.log");
    size_t n = 0;
    for (size_t at = log.find("[site.php]"); at != std::string::npos; at = log.find("[site.php]", at + 1)) ++n;
    return n;
  };
  HWND menu = tray::OpenTrayMenu(bird);
  ASSERT_NE(menu, nullptr);
  const size_t before = portal_lines();
  // A check logs one or two lines: six more are three checks at least.
  EXPECT_TRUE(probe::WaitUntil([&] { return portal_lines() >= before + 6; }, 30000, 100)) << portal_lines();
  tray::SaveScreen("menu-after-checks");
  EXPECT_EQ(::FindWindowA("#32768", nullptr), menu) << "the menu closed while the checks ran";
  EXPECT_TRUE(::IsWindowVisible(menu));
  ::PostMessageA(menu, WM_KEYDOWN, VK_ESCAPE, 1);
  EXPECT_TRUE(tray::WaitForGone(menu, 5000));
  program::Stop(&running);
  tray::RemoveDistFile("windcourier.log");
  tray::WriteBuildSettings(tray::port);
}

}  // namespace
