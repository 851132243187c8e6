// Mail end to end on the real program: with the account stored and the
// server reporting 3 unread messages, the idle bird shows the notification;
// a left click opens the inbox (the recorder registered for https addresses
// writes it down) and acknowledges it, so it does not return while the count
// stays 3; raising the count to 5 brings it back.
#include <gtest/gtest.h>

#include <cstdio>

#include "../wine/probe.h"
#include "account_steps.h"
#include "tray_args.h"
#include "tray_probe.h"

namespace {

std::string Opened() {
  std::string out;
  if (FILE* f = std::fopen(tray::opened_log.c_str(), "rb")) {
    char buf[1024];
    size_t n;
    while ((n = std::fread(buf, 1, sizeof buf, f)) > 0) out.append(buf, n);
    std::fclose(f);
  }
  return out;
}

int Lines(const std::string& text) {
  int n = 0;
  for (char c : text) n += c == '\n';
  return n;
}

void SetUnread(int count) {
  tray::WriteFile(tray::docs_dir + "\\atom", "<feed><fullcount>" + std::to_string(count) + "</fullcount></feed>\n");
}

// A left press on the middle of the bird's window.
void ClickBird(HWND bird) {
  const RECT r = probe::WindowRect(bird);
  const LPARAM at = MAKELPARAM((r.right - r.left) / 2, (r.bottom - r.top) * 2 / 3);
  ::PostMessageA(bird, WM_LBUTTONDOWN, MK_LBUTTON, at);
  ::PostMessageA(bird, WM_LBUTTONUP, 0, at);
}

// Pixels of the notification's place (the icon and count, on either side of
// the bird's head) that are not black in the bird's window as last drawn on
// screen.
int NotificationPixels(HWND bird) {
  const RECT r = probe::WindowRect(bird);
  const probe::Screenshot shot = probe::CaptureScreen();
  const int w = r.right - r.left, h = r.bottom - r.top;
  int count = 0;
  for (int y = r.top + h * 22 / 100; y < r.top + h * 42 / 100; ++y) {
    for (int x = r.left + w * 30 / 100; x < r.left + w * 70 / 100; ++x) {
      if (x < 0 || y < 0 || x >= shot.width || y >= shot.height) continue;
      const uint32_t p = shot.At(x, y);
      const int red = (p >> 16) & 0xFF, green = (p >> 8) & 0xFF, blue = p & 0xFF;
      count += red > 200 && green > 200 && blue > 200;  // the count's white digits and the icon's light paper
    }
  }
  return count;
}

class MailEndToEnd : public ::testing::Test {
 protected:
  static void SetUpTestSuite() {
    tray::WriteBuildSettings(tray::port);
    tray::RemoveDistFile("settings.bin");
    SetUnread(3);
    if (tray::ReadDistFile("data.bin").empty()) {
      // Store the account the way a user does, then start afresh.
      program::Running first;
      HWND bird = tray::StartProgram(&first);
      stored_ = bird && tray::StoreAccount(bird, first, "alice", "pw d");
      program::Stop(&first);
    } else {
      stored_ = true;
    }
    bird_ = tray::StartProgram(&running_);
  }
  static void TearDownTestSuite() { program::Stop(&running_); }
  void SetUp() override {
    ASSERT_TRUE(stored_) << "the account could not be stored";
    ASSERT_NE(bird_, nullptr) << "the program's window did not appear";
  }

  static program::Running running_;
  static HWND bird_;
  static bool stored_;
};

program::Running MailEndToEnd::running_;
HWND MailEndToEnd::bird_ = nullptr;
bool MailEndToEnd::stored_ = false;

TEST_F(MailEndToEnd, NewMailIsShownOpenedOnClickAndRaisedAgainWhenTheCountGrows) {
  const std::string inbox = "https://127.0.0.1:" + tray::port + "/inbox";
  RECT at;
  ASSERT_TRUE(probe::WaitForRest(bird_, 2000, 90000, &at)) << "the bird did not come to rest";
  probe::Pump(1500);
  tray::SaveScreen("mail-3-shown");
  const int shown = NotificationPixels(bird_);
  EXPECT_TRUE(probe::WaitUntil([] { return tray::TrayIconPicture() == tray::TrayPicture::kLogged; }, 10000, 100));

  ClickBird(bird_);
  ASSERT_TRUE(probe::WaitUntil([] { return Lines(Opened()) >= 1; }, 20000, 100)) << "no page was opened";
  EXPECT_EQ(Opened(), inbox + "\n");
  probe::Pump(1000);
  tray::SaveScreen("mail-3-acknowledged");
  const int acknowledged = NotificationPixels(bird_);
  EXPECT_GT(shown, acknowledged + 100) << "notification pixels " << shown << " shown, " << acknowledged
                                       << " after the click";

  // Whole polling cycles (3 s pauses in this test, fetches) with the count still 3.
  probe::Pump(12000);
  ClickBird(bird_);
  probe::Pump(3000);
  EXPECT_EQ(Lines(Opened()), 1) << "the acknowledged count was raised again";

  SetUnread(5);
  probe::Pump(12000);
  ASSERT_TRUE(probe::WaitForRest(bird_, 1500, 60000, &at));
  tray::SaveScreen("mail-5-shown");
  ASSERT_TRUE(probe::WaitUntil(
      [&] {
        ClickBird(bird_);
        probe::Pump(1500);
        return Lines(Opened()) >= 2;
      },
      60000, 10))
      << "the grown count raised no notification";
  EXPECT_EQ(Opened(), inbox + "\n" + inbox + "\n");
}

}  // namespace
