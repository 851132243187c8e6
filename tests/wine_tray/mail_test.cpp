// Mail end to end on the real program: with the account stored and the
// server reporting 3 unread messages, the idle bird shows the notification;
// a left click opens the inbox (the recorder registered for https addresses
// writes it down) and acknowledges it, so it does not return while the count
// stays 3; raising the count to 5 brings it back. The same story runs with
// the mail feed at the private IMAPS server, where two messages arrive.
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

// Starts the program with the account stored the way a user stores it
// (once: "data.bin" stays beside the program for the next suite); false
// when that failed or the window did not appear.
bool StartWithAccount(program::Running* running, HWND* bird) {
  tray::RemoveDistFile("settings.bin");
  if (tray::ReadDistFile("data.bin").empty()) {
    program::Running first;
    HWND window = tray::StartProgram(&first);
    const bool stored = window && tray::StoreAccount(window, first, "alice", "pw d");
    program::Stop(&first);
    if (!stored) return false;
  }
  *bird = tray::StartProgram(running);
  return *bird != nullptr;
}

// The notification for the first count shows once the bird rests; a left
// click opens the inbox (one more address in the log) and hides it.
void ExpectShownThenAcknowledged(HWND bird, const char* picture) {
  const std::string inbox = "https://127.0.0.1:" + tray::port + "/inbox\n";
  const int opened_before = Lines(Opened());
  RECT at;
  ASSERT_TRUE(probe::WaitForRest(bird, 2000, 90000, &at)) << "the bird did not come to rest";
  probe::Pump(1500);
  tray::SaveScreen(picture);
  const int shown = NotificationPixels(bird);
  EXPECT_TRUE(probe::WaitUntil([] { return tray::TrayIconPicture() == tray::TrayPicture::kLogged; }, 10000, 100));

  ClickBird(bird);
  ASSERT_TRUE(probe::WaitUntil([&] { return Lines(Opened()) >= opened_before + 1; }, 20000, 100))
      << "no page was opened";
  const std::string opened = Opened();
  EXPECT_TRUE(opened.size() >= inbox.size() && opened.compare(opened.size() - inbox.size(), inbox.size(), inbox) == 0)
      << opened;
  // The next pictures leave the notification out; on a busy machine they may
  // take a while to reach the screen.
  int acknowledged = shown;
  EXPECT_TRUE(probe::WaitUntil([&] { return shown > (acknowledged = NotificationPixels(bird)) + 100; }, 10000, 250))
      << "notification pixels " << shown << " shown, " << acknowledged << " after the click";
}

// After the count grew, the notification is back: clicking it opens the
// inbox once more.
void ExpectRaisedAgain(HWND bird, const char* picture) {
  const int opened_before = Lines(Opened());
  probe::Pump(12000);
  RECT at;
  ASSERT_TRUE(probe::WaitForRest(bird, 1500, 60000, &at));
  int shown = 0;
  EXPECT_TRUE(probe::WaitUntil([&] { return (shown = NotificationPixels(bird)) > 100; }, 30000, 250))
      << "no notification on the bird's window (" << shown << " pixels)";
  tray::SaveScreen(picture);
  ASSERT_TRUE(probe::WaitUntil(
      [&] {
        ClickBird(bird);
        probe::Pump(1500);
        return Lines(Opened()) >= opened_before + 1;
      },
      60000, 10))
      << "the grown count raised no notification";
}

// One running program for a whole suite, started with the account stored
// once Suite::Prepare() has written the suite's settings. Each suite is an
// instance of its own, with its own program.
template <typename Suite>
class ProgramWithAccount : public ::testing::Test {
 protected:
  static void SetUpTestSuite() { started_ = Suite::Prepare() && StartWithAccount(&running_, &bird_); }
  static void TearDownTestSuite() { program::Stop(&running_); }
  void SetUp() override { ASSERT_TRUE(started_) << "the account could not be stored or the program did not start"; }

  static inline program::Running running_;
  static inline HWND bird_ = nullptr;
  static inline bool started_ = false;
};

class MailEndToEnd : public ProgramWithAccount<MailEndToEnd> {
 public:
  static bool Prepare() {
    SetUnread(3);
    return tray::WriteBuildSettings(tray::port);
  }
};

TEST_F(MailEndToEnd, NewMailIsShownOpenedOnClickAndRaisedAgainWhenTheCountGrows) {
  ExpectShownThenAcknowledged(bird_, "mail-3-shown");
  if (HasFatalFailure()) return;
  tray::SaveScreen("mail-3-acknowledged");

  // Whole polling cycles (3 s pauses in this test, fetches) with the count still 3.
  const int opened = Lines(Opened());
  probe::Pump(12000);
  ClickBird(bird_);
  probe::Pump(3000);
  EXPECT_EQ(Lines(Opened()), opened) << "the acknowledged count was raised again";

  SetUnread(5);
  ExpectRaisedAgain(bird_, "mail-5-shown");
}

// The stored name "alice" logs in as alice@example.test: the build's mail
// domain completes it for the IMAP server. The account the suites before
// stored belongs to the HTTPS feed's server and is never sent to this one:
// it is stored again, as a user confirms it for a new server.
class ImapMailEndToEnd : public ProgramWithAccount<ImapMailEndToEnd> {
 public:
  static bool Prepare() {
    tray::RemoveDistFile("data.bin");
    return !tray::imap_port.empty() &&
           tray::WriteFeedSettings("imaps://127.0.0.1:" + tray::imap_port + "/", 3000, "mail_domain = @example.test\n");
  }

 protected:
  // A delivery: the message is written in tmp/ and moved into new/.
  static bool Deliver(const std::string& name) {
    const std::string temporary = tray::maildir + "\\tmp\\" + name;
    return tray::WriteFile(temporary, "From: sender@example.test\r\nSubject: " + name + "\r\n\r\nHello.\r\n") &&
           ::MoveFileA(temporary.c_str(), (tray::maildir + "\\new\\" + name).c_str());
  }
};

TEST_F(ImapMailEndToEnd, UnreadMailOfTheInboxIsShownAndTwoArrivalsRaiseItAgain) {
  ExpectShownThenAcknowledged(bird_, "imap-3-shown");
  if (HasFatalFailure()) return;
  ASSERT_TRUE(Deliver("3001.M1P1.wc-e2e"));
  ASSERT_TRUE(Deliver("3002.M1P1.wc-e2e"));
  ExpectRaisedAgain(bird_, "imap-5-shown");
}

}  // namespace
