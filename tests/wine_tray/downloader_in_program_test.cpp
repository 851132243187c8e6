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

constexpr const char* kNoAnswerText = "The account could not be checked:\nno answer from 127.0.0.1 in time.";
constexpr const char* kUntrustedText =
    "The account could not be checked:\nthe certificate of 127.0.0.1 is not trusted.";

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
    if (!tray::WriteFeedSettings("https://127.0.0.1:" + port + feed_path, 600000, "hook_frame_statistics = 1\n"))
      return nullptr;
    bird_ = tray::StartProgram(&running_);
    HWND dialog = bird_ ? tray::OpenAccountDialog(bird_, running_) : nullptr;
    if (!dialog) return nullptr;
    tray::SetEditText(dialog, tray::kIdUsername, "alice");
    tray::SetEditText(dialog, tray::kIdPassword, "pw d");
    return dialog;
  }

  // The frame loop's passes as the program publishes them on its window.
  uint32_t Passes() const { return static_cast<uint32_t>(reinterpret_cast<uintptr_t>(::GetPropA(bird_, "WcPasses"))); }

  program::Running running_;
  HWND bird_ = nullptr;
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
  // While the fetch hangs the dialog says it is checking, its buttons wait,
  // it answers messages, and the bird's frames go on.
  HWND verify = ::GetDlgItem(dialog, 1010);
  char text[32] = {};
  ::GetWindowTextA(verify, text, sizeof text);
  EXPECT_STREQ(text, "checking");
  EXPECT_FALSE(::IsWindowEnabled(verify));
  EXPECT_FALSE(::IsWindowEnabled(::GetDlgItem(dialog, 1009)));
  const uint32_t passes_before = Passes();
  probe::Pump(1000);
  DWORD_PTR answer = 0;
  EXPECT_NE(::SendMessageTimeoutA(dialog, WM_NULL, 0, 0, SMTO_ABORTIFHUNG, 2000, &answer), 0) << "the dialog answers";
  EXPECT_GT(Passes(), passes_before) << "the frame loop's passes went on during the check";
  // The answer comes once the mail wait (9 s) is over; by then the
  // downloader has been ended.
  HWND box = tray::WaitForWindow(running_, "Mail authentication", "#32770", 20000);
  ASSERT_NE(box, nullptr);
  EXPECT_EQ(tray::MessageBoxText(box), kNoAnswerText);
  EXPECT_TRUE(tray::ProcessEnded(fetch.id));
  tray::PressButton(box, "OK");
  EXPECT_TRUE(tray::WaitForGone(box, 5000));
  ::GetWindowTextA(verify, text, sizeof text);
  EXPECT_STREQ(text, "verify");
  EXPECT_TRUE(::IsWindowEnabled(verify));
  EXPECT_TRUE(::IsWindowEnabled(::GetDlgItem(dialog, 1009)));
}

TEST_F(DownloaderInTheProgram, AServerWhoseCertificateIsNotTrustedFailsTheCheck) {
  HWND dialog = StartAndType(tray::untrusted_port, "/mail/feed/atom");
  ASSERT_NE(dialog, nullptr);
  EXPECT_EQ(tray::Verify(dialog, running_), kUntrustedText);
  EXPECT_FALSE(tray::ReadDistFile("atom").size() > 0) << "nothing is left from a failed fetch";
}

}  // namespace
