// What the platform contract's tests need from the backend under test that
// platform.h does not offer: how a known window is made on its desktop, how a
// child's process id is watched, how an inheritable handle is made, and where
// the autorun entry is read back. Each backend has its own file
// (<backend>_fixture.cpp) and the test bodies are the same for all.
#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <vector>

#include "platform/platform.h"

namespace backend_fixture {

// The desktop every backend's tests run on.
constexpr int kScreenWidth = 1600;
constexpr int kScreenHeight = 900;

// The full path of the contract's child program (contract_child.cpp), built
// beside the test.
std::string ChildProgram();

// Whether the process with this id has ended (a zombie counts as ended),
// waiting up to timeout_ms for it.
bool ProcessEnded(unsigned long pid, uint32_t timeout_ms);

// An open handle (descriptor) of this process that a child would inherit if
// the backend let it; the child's "echo" reports whether it holds it open.
class InheritableHandle {
 public:
  InheritableHandle();
  ~InheritableHandle();
  InheritableHandle(const InheritableHandle&) = delete;
  InheritableHandle& operator=(const InheritableHandle&) = delete;
  bool valid() const { return value_ != 0; }
  // The handle as the decimal number the child is given.
  std::string Number() const { return std::to_string(value_); }

 private:
  uintptr_t value_ = 0;
};

// A window of another program on the desktop.
struct TestWindow {
  platform::WindowHandle handle = nullptr;
  platform::Rect client{0, 0, 0, 0};  // its client area on the screen, as placed
};

// Makes a shown top-level window whose client area is client (screen
// coordinates), owned by owner when given; handle is null on failure.
TestWindow MakeWindow(const platform::Rect& client, const char* title, const TestWindow* owner = nullptr);
// Takes the window off the screen the way this desktop's programs hide one.
void HideWindow(const TestWindow& window);
void DestroyWindow(const TestWindow& window);
// Makes it the window the user works in; false when the desktop refused.
bool Activate(const TestWindow& window);
// Puts the window into the full-screen state the way this desktop's
// full-screen programs do, or takes it out again, and waits until the
// desktop has done it: the simulator's full-screen state; on X11 the window
// manager asked for _NET_WM_STATE_FULLSCREEN; on Windows a captionless
// window covering the screen, or back at its own rectangle.
void SetFullScreen(const TestWindow& window, bool full_screen);
// Lets the backend see what changed on the desktop since its last look (a
// backend may keep its answers until it takes the desktop's events).
void TakeDesktopNews();

// A layout of monitors (screen coordinates, the first the primary one) in
// place of the desktop's own for the object's life, where the desktop can be
// told so (the simulator; X11's RandR monitors), else not applied (Wine's
// desktop is one monitor).
class MonitorLayout {
 public:
  explicit MonitorLayout(const std::vector<platform::Rect>& monitors);
  ~MonitorLayout();
  MonitorLayout(const MonitorLayout&) = delete;
  MonitorLayout& operator=(const MonitorLayout&) = delete;
  bool applied() const { return applied_; }

 private:
  bool applied_ = false;
  size_t count_ = 0;
};

// A panel reserving the strip from x left to right along the screen's bottom
// edge, height px up from it (the X11 struts' measure), for the object's
// life, where the backend can show one (the simulator; X11), else not applied.
class BottomPanel {
 public:
  BottomPanel(int left, int right, int height);
  ~BottomPanel();
  BottomPanel(const BottomPanel&) = delete;
  BottomPanel& operator=(const BottomPanel&) = delete;
  bool applied() const { return applied_; }

 private:
  bool applied_ = false;
  uintptr_t panel_ = 0;  // the backend's own
};

// Gives platform::ProgramPath a path where the backend has none of its own
// (the simulator: the test program itself); nothing elsewhere.
void InstallProgramPath();

// Holds the one-copy lock of folder as another copy of the program would
// (in this process, by a way of its own), until ReleaseLockOfAnotherCopy.
void HoldLockAsAnotherCopy(const std::string& folder);
void ReleaseLockOfAnotherCopy();

// utf8 in the bytes an older build's dialog gave for it (Windows: the
// system's code page; elsewhere UTF-8 itself).
std::string TextAsOlderDialogGaveIt(const std::string& utf8);

// The command the autorun entry starts, read where this backend keeps it;
// nothing when there is no entry.
std::optional<std::string> AutorunCommand();

}  // namespace backend_fixture
