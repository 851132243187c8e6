// The Windows backend's leaf pieces under Wine: child processes (arguments,
// standard input, working folder, inheritance, time-out and termination),
// sealing for the current user, the autorun value in the registry and the
// frame loop's wait.
#include <windows.h>

#include <gtest/gtest.h>

#include <cstdio>
#include <string>
#include <thread>
#include <vector>

#include "platform/platform.h"
#include "support/scratch_dir.h"

namespace {

std::string Folder() {
  char path[MAX_PATH] = {};
  ::GetModuleFileNameA(nullptr, path, MAX_PATH);
  std::string s(path);
  return s.substr(0, s.find_last_of("\\/"));
}

std::string Child() { return Folder() + "\\test_child.exe"; }

// Waits at most timeout_ms for the file to hold text.
std::string WaitForFile(const std::string& path, DWORD timeout_ms) {
  // An empty read means the file is missing or not yet written, so both cases keep polling. The
  // time is counted in sleeps of 20 ms: a limit of 300 gives 15 reads, a limit of 0 none.
  for (DWORD waited = 0; waited < timeout_ms; waited += 20) {
    const std::string text = ReadFileText(path);
    if (!text.empty()) return text;
    ::Sleep(20);
  }
  return std::string();
}

bool ProcessEnded(DWORD pid, DWORD timeout_ms) {
  HANDLE p = ::OpenProcess(SYNCHRONIZE, FALSE, pid);
  // A process id that can no longer be opened counts as ended; otherwise the handle becomes
  // signalled when the process exits.
  if (!p) return true;
  const bool ended = ::WaitForSingleObject(p, timeout_ms) == WAIT_OBJECT_0;
  ::CloseHandle(p);
  return ended;
}

class ProcessTest : public ::testing::Test {
 protected:
  void SetUp() override {
    char temp[MAX_PATH] = {};
    ::GetTempPathA(MAX_PATH, temp);
    // Process id and test name keep the folders of parallel runs and of different tests apart.
    dir_ = std::string(temp) + "wc-process-" + std::to_string(::GetCurrentProcessId()) + "-" +
           ::testing::UnitTest::GetInstance()->current_test_info()->name();
    ::CreateDirectoryA(dir_.c_str(), nullptr);
  }
  void TearDown() override {
    // RemoveDirectory refuses a folder that still holds files, so a new file name used by a test
    // must be added here.
    for (const char* name : {"report", "pid", "pid.2"}) ::DeleteFileA((dir_ + "\\" + name).c_str());
    ::RemoveDirectoryA(dir_.c_str());
  }
  std::string dir_;
};

TEST_F(ProcessTest, ArgumentsStandardInputAndWorkingFolderReachTheChild) {
  // The explicit length of 17 keeps both zero bytes; without it the string would stop after alice.
  const std::string input("alice\0pa ss\"word\0", 17);
  // The first entry becomes the start of the command line, not the program that runs: that is
  // Child(), passed separately. The last one contains a space and must arrive quoted.
  const std::vector<std::string> args = {"http.dll", "echo", dir_ + "\\report", "-q",
                                         "https://127.0.0.1:8443/mail/feed/atom?a=b c"};
  platform::ProcessHandle child = platform::StartProcess(Child().c_str(), args, dir_.c_str(), input);
  ASSERT_NE(child, nullptr);
  EXPECT_TRUE(platform::WaitProcess(child, 20000));
  platform::EndProcess(child);
  const std::string report = ReadFileText(dir_ + "\\report");
  EXPECT_NE(report.find("cmd=http.dll echo "), std::string::npos) << report;
  EXPECT_NE(report.find(" -q \"https://127.0.0.1:8443/mail/feed/atom?a=b c\"\n"), std::string::npos) << report;
  EXPECT_NE(report.find("cwd=" + dir_ + "\n"), std::string::npos) << report;
  EXPECT_NE(report.find("stdin=" + input), std::string::npos);
  // Nothing may follow the input, so its final zero byte has to be the report's last byte.
  EXPECT_EQ(report.substr(report.size() - input.size()), input);
}

TEST_F(ProcessTest, OnlyThePipeIsInherited) {
  SECURITY_ATTRIBUTES inheritable{sizeof(SECURITY_ATTRIBUTES), nullptr, TRUE};
  // The event is inheritable and open when the child starts, so a start that let all inheritable
  // handles through would make the child report it as open. Its numeric value is passed as an
  // argument for the child to probe.
  HANDLE event = ::CreateEventA(&inheritable, TRUE, FALSE, nullptr);
  ASSERT_NE(event, nullptr);
  const std::string value = std::to_string(reinterpret_cast<uintptr_t>(event));
  platform::ProcessHandle child =
      platform::StartProcess(Child().c_str(), {"test_child", "echo", dir_ + "\\report", value}, dir_.c_str(), "x");
  ASSERT_NE(child, nullptr);
  EXPECT_TRUE(platform::WaitProcess(child, 20000));
  platform::EndProcess(child);
  ::CloseHandle(event);
  const std::string report = ReadFileText(dir_ + "\\report");
  EXPECT_NE(report.find("handle=closed"), std::string::npos) << report;
  EXPECT_NE(report.find("stdin=x"), std::string::npos) << report;
}

TEST_F(ProcessTest, AHangingChildIsCutAndWhatItStartedEndsWithIt) {
  platform::ProcessHandle child = platform::StartProcess(
      Child().c_str(), {"test_child", "hang", dir_ + "\\pid", "grandchild"}, dir_.c_str(), std::string());
  ASSERT_NE(child, nullptr);
  // Both ids must be known before the child is ended, or there would be nothing to check for the
  // grandchild.
  const std::string pid = WaitForFile(dir_ + "\\pid", 20000);
  const std::string grandchild = WaitForFile(dir_ + "\\pid.2", 20000);
  ASSERT_FALSE(pid.empty());
  ASSERT_FALSE(grandchild.empty());
  // The child sleeps forever, so this wait has to run out and return false.
  EXPECT_FALSE(platform::WaitProcess(child, 300));
  platform::EndProcess(child);
  EXPECT_TRUE(ProcessEnded(std::stoul(pid), 10000));
  EXPECT_TRUE(ProcessEnded(std::stoul(grandchild), 10000));
}

TEST_F(ProcessTest, AMissingProgramDoesNotStart) {
  EXPECT_EQ(platform::StartProcess((dir_ + "\\http.dll").c_str(), {"http.dll", "-q", "x"}, dir_.c_str(), "a"),
            nullptr);
}

TEST(SealingTest, RoundTripForTheCurrentUser) {
  for (const std::string& plain : {std::string(), std::string("pw"), std::string(259, 'p'),
                                  std::string("a\0b\xff", 4)}) {
    std::string sealed, opened = "junk";
    ASSERT_TRUE(platform::SealForUser(plain, &sealed));
    // Searching for an empty string succeeds at position 0, so the check that the plain text is
    // not visible skips it.
    if (plain.size() > 1) {
      EXPECT_EQ(sealed.find(plain), std::string::npos);
    }
    ASSERT_TRUE(platform::UnsealForUser(sealed, &opened));
    EXPECT_EQ(opened, plain);
  }
}

TEST(SealingTest, DamagedBlobsOpenToNothing) {
  std::string sealed, opened;
  ASSERT_TRUE(platform::SealForUser("secret", &sealed));
  std::string flipped = sealed;
  // XOR with a nonzero value is certain to change the byte, while the blob keeps its length.
  flipped[flipped.size() - 3] = static_cast<char>(flipped[flipped.size() - 3] ^ 0x55);
  for (const std::string& damaged : {std::string(), sealed.substr(0, sealed.size() / 2), std::string(64, '\x42'),
                                     flipped}) {
    // Refilled for each blob, so an empty result proves that the failed call cleared the output.
    opened = "junk";
    EXPECT_FALSE(platform::UnsealForUser(damaged, &opened));
    EXPECT_EQ(opened, "");
  }
}

std::string RunValue() {
  char value[1024] = {};
  DWORD size = sizeof value;
  if (::RegGetValueA(HKEY_LOCAL_MACHINE, "SOFTWARE\\Microsoft\\Windows\\CurrentVersion\\Run", "Windcourier",
                     RRF_RT_REG_SZ, nullptr, value, &size) != ERROR_SUCCESS) {
    return "(none)";
  }
  // For a string value the returned size counts the terminating zero, so the result is one
  // character longer than the text.
  return std::string(value, size);
}

TEST(AutorunTest, TheRunValueIsWrittenWithItsTerminatorAndRemoved) {
  const std::string command = "\"C:\\Program Files\\Windcourier\\windcourier.exe\"";
  ASSERT_TRUE(platform::WriteAutorunValue(command.c_str()));
  EXPECT_EQ(RunValue(), command + std::string(1, '\0'));
  platform::DeleteAutorunValue();
  EXPECT_EQ(RunValue(), "(none)");
  platform::DeleteAutorunValue();  // a second removal finds nothing and is harmless
  EXPECT_EQ(RunValue(), "(none)");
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
