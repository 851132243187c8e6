// The Windows backend's side of the contract's fixture, under Wine on a
// private X display (run_on_wine.sh): windows are plain pop-ups of this
// process, whose client area is their whole rectangle; the autorun entry is
// the user's Run value in the throw-away prefix's registry.
#include <windows.h>

#include <gtest/gtest.h>

#include <string>

#include "backend_fixture.h"

namespace {

// This cast and the one below undo each other and keep the handle's value, so null stays null.
platform::WindowHandle H(HWND w) { return reinterpret_cast<platform::WindowHandle>(w); }
HWND W(platform::WindowHandle h) { return reinterpret_cast<HWND>(h); }

// Handles what is waiting for this thread's windows and returns without blocking. Windows delivers
// a window's messages to the thread that made it, so this must run on that thread. PM_REMOVE is
// what lets the loop end.
void TakeMessages() {
  MSG msg;
  while (::PeekMessageA(&msg, nullptr, 0, 0, PM_REMOVE)) {
    ::TranslateMessage(&msg);
    ::DispatchMessageA(&msg);
  }
}

const char* WindowClass() {
  // Registered once, at the first call, because a second registration of the same name would fail.
  // A failure is kept as well, and each later call then returns null.
  static const bool registered = [] {
    WNDCLASSA wc = {};
    wc.lpfnWndProc = ::DefWindowProcA;
    wc.hInstance = ::GetModuleHandleA(nullptr);
    wc.lpszClassName = "WcContractWindow";
    return ::RegisterClassA(&wc) != 0;
  }();
  return registered ? "WcContractWindow" : nullptr;
}

}  // namespace

namespace backend_fixture {

std::string ChildProgram() {
  char path[MAX_PATH] = {};
  ::GetModuleFileNameA(nullptr, path, MAX_PATH);
  const std::string self(path);
  // Cuts the running program's path at its last separator, so C:\\t\\a.exe gives
  // C:\\t\\contract_child.exe.
  return self.substr(0, self.find_last_of("\\/")) + "\\contract_child.exe";
}

bool ProcessEnded(unsigned long pid, uint32_t timeout_ms) {
  HANDLE p = ::OpenProcess(SYNCHRONIZE, FALSE, pid);
  // A process that cannot be opened counts as ended. Otherwise the wait decides, and running out
  // of time gives false.
  if (!p) return true;
  const bool ended = ::WaitForSingleObject(p, timeout_ms) == WAIT_OBJECT_0;
  ::CloseHandle(p);
  return ended;
}

InheritableHandle::InheritableHandle() {
  // The TRUE here lets a child started with handle inheritance receive the event. If creation
  // fails, value_ is 0 and the destructor closes nothing.
  SECURITY_ATTRIBUTES inheritable{sizeof(SECURITY_ATTRIBUTES), nullptr, TRUE};
  value_ = reinterpret_cast<uintptr_t>(::CreateEventA(&inheritable, TRUE, FALSE, nullptr));
}

InheritableHandle::~InheritableHandle() {
  if (value_) ::CloseHandle(reinterpret_cast<HANDLE>(value_));
}

TestWindow MakeWindow(const platform::Rect& client, const char* title, const TestWindow* owner) {
  const char* window_class = WindowClass();
  if (!window_class) return {};
  // With no border or caption, the window's size is the client area's. For a WS_POPUP window the
  // parent argument names an owner, so the position stays in screen coordinates.
  const HWND w = ::CreateWindowExA(WS_EX_TOOLWINDOW, window_class, title, WS_POPUP | WS_VISIBLE, client.left,
                                   client.top, client.right - client.left, client.bottom - client.top,
                                   owner ? W(owner->handle) : nullptr, nullptr, ::GetModuleHandleA(nullptr), nullptr);
  TakeMessages();
  return {H(w), client};
}

void HideWindow(const TestWindow& window) {
  ::ShowWindow(W(window.handle), SW_HIDE);
  TakeMessages();
}

void DestroyWindow(const TestWindow& window) {
  ::DestroyWindow(W(window.handle));
  TakeMessages();
}

bool Activate(const TestWindow& window) {
  // The system may refuse the foreground or grant it late, so each try handles messages and then
  // asks who has it. A hundred tries with 20 ms between them give up after about two seconds.
  for (int tries = 0; tries < 100; ++tries) {
    ::SetForegroundWindow(W(window.handle));
    TakeMessages();
    if (::GetForegroundWindow() == W(window.handle)) return true;
    ::Sleep(20);
  }
  return false;
}

// The fixture's windows are captionless pop-ups already: covering the
// screen is all a full-screen program's window does besides.
void SetFullScreen(const TestWindow& window, bool full_screen) {
  // window.client keeps the place the window was made at, which is how leaving full screen
  // restores it.
  const platform::Rect r = full_screen ? platform::Rect{0, 0, kScreenWidth, kScreenHeight} : window.client;
  ::SetWindowPos(W(window.handle), nullptr, r.left, r.top, r.right - r.left, r.bottom - r.top,
                 SWP_NOZORDER | SWP_NOACTIVATE);
  TakeMessages();
}

void TakeDesktopNews() { TakeMessages(); }

// Wine's virtual desktop is one monitor, and its taskbar is no panel that
// reserves a strip.
MonitorLayout::MonitorLayout(const std::vector<platform::Rect>&) {}
MonitorLayout::~MonitorLayout() {}
BottomPanel::BottomPanel(int, int, int) {}
BottomPanel::~BottomPanel() {}

// A real process already has a path the system knows; only the simulator has to be told one.
void InstallProgramPath() {}

namespace {
HANDLE other_copy_mutex = nullptr;
}  // namespace

// The session's mutex, as another copy holds it.
void HoldLockAsAnotherCopy(const std::string&) {
  // Created without taking ownership: the mutex's existence is the lock. The name is one for the
  // whole session, so the folder plays no part.
  other_copy_mutex = ::CreateMutexW(nullptr, FALSE, L"Local\\Windcourier");
  EXPECT_NE(other_copy_mutex, nullptr);
  // CreateMutexW also returns a handle when the mutex already exists, so only the error code shows
  // that nobody else still had it open.
  EXPECT_NE(::GetLastError(), static_cast<DWORD>(ERROR_ALREADY_EXISTS)) << "the mutex was let go";
}

void ReleaseLockOfAnotherCopy() {
  // Closing the last handle destroys the mutex, which frees the name.
  if (other_copy_mutex) ::CloseHandle(other_copy_mutex);
  other_copy_mutex = nullptr;
}

std::optional<std::string> AutorunCommand() {
  char value[1024] = {};
  DWORD size = sizeof value;
  // A value that is missing or does not fit the buffer reads as no entry, while an empty one gives
  // an empty string. RegGetValueA supplies the terminating zero.
  if (::RegGetValueA(HKEY_CURRENT_USER, "SOFTWARE\\Microsoft\\Windows\\CurrentVersion\\Run", "Windcourier",
                     RRF_RT_REG_SZ, nullptr, value, &size) != ERROR_SUCCESS) {
    return std::nullopt;
  }
  return std::string(value);
}

std::string TextAsOlderDialogGaveIt(const std::string& utf8) {
  // A UTF-8 byte yields at most one UTF-16 unit (two bytes for é make one, four for an emoji make
  // two), so the byte count is room enough. Both buffers are then cut to the length the call
  // reports; empty text makes both calls return 0 and stays empty.
  std::wstring wide(utf8.size(), L'\0');
  wide.resize(static_cast<size_t>(::MultiByteToWideChar(CP_UTF8, 0, utf8.data(), static_cast<int>(utf8.size()),
                                                        wide.data(), static_cast<int>(wide.size()))));
  std::string bytes(wide.size() * 2, '\0');
  // Characters the system's ANSI code page lacks are replaced by its default character, so the
  // result may not convert back to the same text.
  bytes.resize(static_cast<size_t>(::WideCharToMultiByte(CP_ACP, 0, wide.data(), static_cast<int>(wide.size()),
                                                         bytes.data(), static_cast<int>(bytes.size()), nullptr,
                                                         nullptr)));
  return bytes;
}

}  // namespace backend_fixture
