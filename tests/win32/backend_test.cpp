// What the Windows backend does its own way, under Wine: the autorun value as
// the registry stores it, and the frame loop's wait ended by a window message
// from another thread. What every backend promises alike is in
// tests/platform.
#include <windows.h>
#include <shlobj.h>

#include <gtest/gtest.h>

#include <string>
#include <thread>
#include <vector>

#include "platform/platform.h"

namespace {

constexpr const char* kRunKey = "SOFTWARE\\Microsoft\\Windows\\CurrentVersion\\Run";

// The Run value of root's key with its bytes as stored, or "(none)".
std::string RunValue(HKEY root) {
  char value[1024] = {};
  DWORD size = sizeof value;
  if (::RegGetValueA(root, kRunKey, "Windcourier", RRF_RT_REG_SZ, nullptr, value, &size) != ERROR_SUCCESS) {
    return "(none)";
  }
  return std::string(value, size);
}

TEST(AutorunTest, TheUsersRunValueIsWrittenWithItsTerminatorAndRemoved) {
  const std::string command = "\"C:\\Program Files\\Windcourier\\windcourier.exe\"";
  ASSERT_TRUE(platform::WriteAutorunValue(command.c_str()));
  EXPECT_EQ(RunValue(HKEY_CURRENT_USER), command + std::string(1, '\0'));
  EXPECT_EQ(RunValue(HKEY_LOCAL_MACHINE), "(none)") << "nothing machine-wide";
  platform::DeleteAutorunValue();
  EXPECT_EQ(RunValue(HKEY_CURRENT_USER), "(none)");
  platform::DeleteAutorunValue();  // a second removal finds nothing and is harmless
  EXPECT_EQ(RunValue(HKEY_CURRENT_USER), "(none)");
}

// An older build's machine-wide value goes when the user may remove it,
// whether autorun is switched on or off.
TEST(AutorunTest, AnOlderBuildsMachineWideValueIsRemoved) {
  const std::string old_command = "\"C:\\Old\\windcourier.exe\"";
  for (bool switch_on : {true, false}) {
    ASSERT_EQ(::RegSetKeyValueA(HKEY_LOCAL_MACHINE, kRunKey, "Windcourier", REG_SZ, old_command.c_str(),
                                static_cast<DWORD>(old_command.size() + 1)),
              ERROR_SUCCESS);
    if (switch_on) {
      ASSERT_TRUE(platform::WriteAutorunValue("\"C:\\New\\windcourier.exe\""));
    } else {
      platform::DeleteAutorunValue();
    }
    EXPECT_EQ(RunValue(HKEY_LOCAL_MACHINE), "(none)") << (switch_on ? "on" : "off");
  }
  EXPECT_EQ(RunValue(HKEY_CURRENT_USER), "(none)");
}

// ---- Where the files go ----------------------------------------------------

std::string KnownFolder(int csidl) {
  char path[MAX_PATH] = {};
  if (FAILED(::SHGetFolderPathA(nullptr, csidl, nullptr, 0, path))) return "(none)";
  return std::string(path) + "\\Windcourier";
}

// A folder that takes files keeps everything beside the program; one that
// does not (Wine's Z:\proc takes no file even for root) sends the working
// files to the roaming application data, the log to the local one, and the
// build settings are looked for there first.
TEST(FilesTest, AFolderThatTakesNoFileSendsTheFilesToTheUsersFolders) {
  char temporary[MAX_PATH] = {};
  ASSERT_GT(::GetTempPathA(MAX_PATH, temporary), 0u);
  std::string writable(temporary);
  if (!writable.empty() && writable.back() == '\\') writable.pop_back();
  EXPECT_EQ(platform::WorkingFolder(writable.c_str()), writable);
  EXPECT_EQ(platform::LogFolder(writable.c_str()), writable);
  EXPECT_EQ(platform::BuildSettingsFolders(writable.c_str()), std::vector<std::string>{writable});

  const char* read_only = "Z:\\proc";
  const std::string roaming = KnownFolder(CSIDL_APPDATA), local = KnownFolder(CSIDL_LOCAL_APPDATA);
  EXPECT_EQ(platform::WorkingFolder(read_only), roaming);
  EXPECT_EQ(platform::LogFolder(read_only), local);
  EXPECT_EQ(platform::BuildSettingsFolders(read_only), (std::vector<std::string>{roaming, read_only}));
  EXPECT_NE(::GetFileAttributesA(roaming.c_str()), INVALID_FILE_ATTRIBUTES) << "made";
  EXPECT_NE(::GetFileAttributesA(local.c_str()), INVALID_FILE_ATTRIBUTES) << "made";
}

// The one-copy lock file alone (a copy of another session, which has a
// mutex of its own) keeps a second copy out.
TEST(FilesTest, TheLockFileAloneRefusesASecondCopy) {
  char temporary[MAX_PATH] = {};
  ASSERT_GT(::GetTempPathA(MAX_PATH, temporary), 0u);
  const std::string lock = std::string(temporary) + "windcourier.lock";
  HANDLE other = ::CreateFileA(lock.c_str(), GENERIC_READ | GENERIC_WRITE, FILE_SHARE_READ | FILE_SHARE_WRITE, nullptr,
                               OPEN_ALWAYS, FILE_ATTRIBUTE_NORMAL, nullptr);
  ASSERT_NE(other, INVALID_HANDLE_VALUE);
  OVERLAPPED at{};
  ASSERT_TRUE(::LockFileEx(other, LOCKFILE_EXCLUSIVE_LOCK | LOCKFILE_FAIL_IMMEDIATELY, 0, 1, 0, &at));
  EXPECT_FALSE(platform::TakeProgramLock(temporary));
  ::CloseHandle(other);
  EXPECT_TRUE(platform::TakeProgramLock(temporary));
  platform::ReleaseProgramLock();
  ::DeleteFileA(lock.c_str());
}

// ---- The frame loop's wait ------------------------------------------------

int wait_test_messages = 0;  // WM_APP messages the test window has received

// Windows runs this on the thread that owns the window, even for messages sent from another
// thread, so the plain int counter needs no lock.
LRESULT CALLBACK CountingProc(HWND hwnd, UINT msg, WPARAM wparam, LPARAM lparam) {
  if (msg == WM_APP) {
    ++wait_test_messages;
    return 0;
  }
  return ::DefWindowProcA(hwnd, msg, wparam, lparam);
}

// A message-only window of this thread that counts WM_APP.
HWND CountingWindow() {
  // The static initialiser registers the class once per process; a second registration under the
  // same name would fail.
  static const bool registered = [] {
    WNDCLASSA wc = {};
    wc.lpfnWndProc = CountingProc;
    wc.hInstance = ::GetModuleHandleA(nullptr);
    wc.lpszClassName = "WcWaitTest";
    return ::RegisterClassA(&wc) != 0;
  }();
  if (!registered) return nullptr;
  return ::CreateWindowExA(0, "WcWaitTest", "", 0, 0, 0, 0, 0, HWND_MESSAGE, nullptr, ::GetModuleHandleA(nullptr),
                           nullptr);
}

// A message from another thread, posted or sent, ends a wait due much later,
// and draining then delivers it; with nothing arriving the wait lasts until
// it is due.
TEST(FrameWaitTest, AMessagePostedOrSentFromAnotherThreadEndsTheWait) {
  const HWND window = CountingWindow();
  ASSERT_NE(window, nullptr);
  // A sent message does not enter the posted-message queue, so a wait that watched for posted ones
  // alone would pass the first round and sleep through the second.
  for (const bool sent : {false, true}) {
    SCOPED_TRACE(sent ? "sent" : "posted");
    wait_test_messages = 0;
    // The delay gives the main thread time to enter its wait before the message arrives.
    std::thread other([window, sent] {
      ::Sleep(50);
      if (sent) {
        DWORD_PTR result = 0;
        ::SendMessageTimeoutA(window, WM_APP, 0, 0, SMTO_NORMAL, 30000, &result);
      } else {
        ::PostMessageA(window, WM_APP, 0, 0);
      }
    });
    const uint64_t due = platform::MonotonicMicroseconds() + 30000000u;  // 30 s: a bound, never reached
    platform::WaitForMessagesUntil(due);
    EXPECT_LT(platform::MonotonicMicroseconds(), due);
    // The wait may end before the message can be delivered, so draining is retried up to 100 times
    // with 10 ms pauses, about one second.
    for (int i = 0; i < 100 && wait_test_messages == 0; ++i) {
      EXPECT_TRUE(platform::DrainMessages());
      if (wait_test_messages == 0) ::Sleep(10);
    }
    EXPECT_EQ(wait_test_messages, 1);
    // Joined after draining, because the sending thread is blocked until this thread handles its
    // message; joining first would stall until the send times out.
    other.join();
  }
  // With no message coming, a wait of 30 ms must not return early.
  const uint64_t due = platform::MonotonicMicroseconds() + 30000u;
  platform::WaitForMessagesUntil(due);
  EXPECT_GE(platform::MonotonicMicroseconds(), due);
  ::DestroyWindow(window);
}

}  // namespace
