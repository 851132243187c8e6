// The downloader as the program runs it, seen from outside: the account
// dialog's verify against a server that hangs and one whose certificate is
// not trusted. The credentials travel on the downloader's standard input,
// never on its command line; a hanging fetch is cut at the mail wait.
#include <gtest/gtest.h>

#include "../wine/probe.h"
#include "account_steps.h"
#include "tray_args.h"
#include "tray_probe.h"

namespace {

constexpr const char* kFailedText =
    "Authentication Failed!\nPlease recheck your credentials and your internet connection";

class DownloaderInTheProgram : public ::testing::Test {
 protected:
  void TearDown() override {
    program::Stop(&running_);
    tray::WriteBuildSettings(tray::port);
  }

  // Starts the program with the mail feed at port/feed_path (and one polling
  // cycle, at once, for the whole test) and opens the dialog with the
  // account typed in.
  HWND StartAndType(const std::string& port, const char* feed_path) {
    tray::RemoveDistFile("settings.bin");
    tray::RemoveDistFile("data.bin");
    if (!tray::WriteBuildSettings(port, feed_path, 600000)) return nullptr;
    HWND bird = tray::StartProgram(&running_);
    HWND dialog = bird ? tray::OpenAccountDialog(bird, running_) : nullptr;
    if (!dialog) return nullptr;
    tray::SetEditText(dialog, tray::kIdUsername, "alice");
    tray::SetEditText(dialog, tray::kIdPassword, "pw d");
    return dialog;
  }

  program::Running running_;
};

TEST_F(DownloaderInTheProgram, AHangingServerIsCutAndTheCredentialsAreNotOnTheCommandLine) {
  HWND dialog = StartAndType(tray::port, "/hang/atom");
  ASSERT_NE(dialog, nullptr);
  // The polling thread's first cycle fetches at start; let it end first.
  ASSERT_TRUE(probe::WaitUntil([] { return tray::FindProcess("http.dll").id == 0; }, 15000, 50));
  ASSERT_TRUE(tray::PressButton(dialog, "verify"));
  tray::ProcessSeen fetch;
  ASSERT_TRUE(probe::WaitUntil([&] { return (fetch = tray::FindProcess("http.dll")).id != 0; }, 8000, 20))
      << "no downloader ran";
  EXPECT_NE(fetch.command_line.find("http.dll -q https://127.0.0.1:" + tray::port + "/hang/atom"), std::string::npos)
      << fetch.command_line;
  EXPECT_EQ(fetch.command_line.find("pw d"), std::string::npos) << fetch.command_line;
  EXPECT_EQ(fetch.command_line.find("alice"), std::string::npos) << fetch.command_line;
  // The answer comes once the mail wait (9 s) is over; by then the
  // downloader has been ended.
  HWND box = tray::WaitForWindow(running_, "GMail authentication", "#32770", 20000);
  ASSERT_NE(box, nullptr);
  EXPECT_EQ(tray::MessageBoxText(box), kFailedText);
  EXPECT_TRUE(tray::ProcessEnded(fetch.id));
  tray::PressButton(box, "OK");
}

TEST_F(DownloaderInTheProgram, AServerWhoseCertificateIsNotTrustedFailsTheCheck) {
  HWND dialog = StartAndType(tray::untrusted_port, "/mail/feed/atom");
  ASSERT_NE(dialog, nullptr);
  EXPECT_EQ(tray::Verify(dialog, running_), kFailedText);
  EXPECT_FALSE(tray::ReadDistFile("atom").size() > 0) << "nothing is left from a failed fetch";
}

}  // namespace
