// What the Windows backend does its own way, under Wine: the autorun value as
// the registry stores it, and the frame loop's wait ended by a window message
// from another thread. What every backend promises alike is in
// tests/platform.
#include <windows.h>

#include <gtest/gtest.h>

#include <string>
#include <thread>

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

// ---- The frame loop's wait ------------------------------------------------

int wait_test_messages = 0;  // WM_APP messages the test window has received

LRESULT CALLBACK CountingProc(HWND hwnd, UINT msg, WPARAM wparam, LPARAM lparam) {
  if (msg == WM_APP) {
    ++wait_test_messages;
    return 0;
  }
  return ::DefWindowProcA(hwnd, msg, wparam, lparam);
}

// A message-only window of this thread that counts WM_APP.
HWND CountingWindow() {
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
  for (const bool sent : {false, true}) {
    SCOPED_TRACE(sent ? "sent" : "posted");
    wait_test_messages = 0;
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
    for (int i = 0; i < 100 && wait_test_messages == 0; ++i) {
      EXPECT_TRUE(platform::DrainMessages());
      if (wait_test_messages == 0) ::Sleep(10);
    }
    EXPECT_EQ(wait_test_messages, 1);
    other.join();
  }
  const uint64_t due = platform::MonotonicMicroseconds() + 30000u;
  platform::WaitForMessagesUntil(due);
  EXPECT_GE(platform::MonotonicMicroseconds(), due);
  ::DestroyWindow(window);
}

}  // namespace
