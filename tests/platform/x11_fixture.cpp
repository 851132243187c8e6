// The Linux program's side of the contract's fixture, on a private desktop
// with a window manager (tests/linux_x11/run_on_desktop.sh): windows belong to
// a second X connection, as other programs' windows would; the toolkit runs,
// as it does in the program; the autorun entry is the autostart file under
// the private configuration folder (posix_fixture.cpp).
// GoogleTest before Xlib, whose macros (None, Bool) would clash with it.
#include <gtest/gtest.h>

#include <fcntl.h>
#include <sys/file.h>
#include <unistd.h>

#include <cstdlib>
#include <string>

#include "backend_fixture.h"
#include "linux_x11/x11_peer.h"
#include "platform/linux/linux_ui.h"
#include "platform/linux/x11_internal.h"
#include "support/scratch_dir.h"

namespace {

platform::WindowHandle H(Window w) { return reinterpret_cast<platform::WindowHandle>(static_cast<uintptr_t>(w)); }
Window X(platform::WindowHandle h) { return static_cast<Window>(reinterpret_cast<uintptr_t>(h)); }

class Toolkit : public ::testing::Environment {
 public:
  void SetUp() override {
    static int argc = 1;
    static char name[] = "platform_contract_x11";
    static char* argv[] = {name, nullptr};
    ASSERT_TRUE(linux_ui::Start(&argc, argv));
  }
};

[[maybe_unused]] ::testing::Environment* const toolkit = ::testing::AddGlobalTestEnvironment(new Toolkit);

}  // namespace

namespace backend_fixture {

TestWindow MakeWindow(const platform::Rect& client, const char* title, const TestWindow* owner) {
  const Window w = peer::MakeWindow(client.left, client.top, client.right - client.left, client.bottom - client.top,
                                    title, 0, owner ? X(owner->handle) : 0);
  // Where the window manager put it.
  const peer::Box placed = peer::Geometry(w);
  return {H(w), {placed.x, placed.y, placed.x + placed.width, placed.y + placed.height}};
}

void HideWindow(const TestWindow& window) {
  XWithdrawWindow(peer::Connection(), X(window.handle), DefaultScreen(peer::Connection()));
  XFlush(peer::Connection());
  peer::WaitFor([&] { return !peer::Viewable(X(window.handle)); });
}

void DestroyWindow(const TestWindow& window) { peer::Destroy(X(window.handle)); }

bool Activate(const TestWindow& window) { return peer::Activate(X(window.handle)); }

void SetFullScreen(const TestWindow& window, bool full_screen) {
  ASSERT_TRUE(peer::SetFullScreen(X(window.handle), full_screen));
}

// The backend keeps what it read of other windows until a drain takes the
// news of a change; the round trip makes sure those events have arrived.
void TakeDesktopNews() {
  XSync(peer::Connection(), False);
  XSync(x11::Connection(), False);
  platform::DrainMessages();
}

namespace {

// Runs xrandr (by the path the build found) on the test's display.
bool RunXrandr(const std::string& arguments) {
  const char* xrandr = std::getenv("WC_XRANDR");
  if (!xrandr || !*xrandr) return false;
  return std::system((std::string(xrandr) + " " + arguments + " >/dev/null 2>&1").c_str()) == 0;
}

std::string MonitorName(size_t i) { return "wc-contract-" + std::to_string(i); }

}  // namespace

// RandR monitors of the client's own: the first takes Xvfb's one output
// ("screen"), whose own monitor it replaces, and is marked primary (*); the
// others have none. Deleting them brings the output's monitor back.
MonitorLayout::MonitorLayout(const std::vector<platform::Rect>& monitors) {
  applied_ = true;
  for (size_t i = 0; i < monitors.size() && applied_; ++i) {
    const platform::Rect& m = monitors[i];
    const int w = m.right - m.left, h = m.bottom - m.top;
    const std::string geometry = std::to_string(w) + "/" + std::to_string(w / 4) + "x" + std::to_string(h) + "/" +
                                 std::to_string(h / 4) + "+" + std::to_string(m.left) + "+" + std::to_string(m.top);
    applied_ = RunXrandr("--setmonitor " + std::string(i == 0 ? "'*'" : "") + MonitorName(i) + " " + geometry +
                         (i == 0 ? " screen" : " none"));
    if (applied_) count_ = i + 1;
  }
}

MonitorLayout::~MonitorLayout() {
  for (size_t i = count_; i > 0; --i) RunXrandr("--delmonitor " + MonitorName(i - 1));
}

// An unmanaged window of the peer connection with a strut along the bottom.
BottomPanel::BottomPanel(int left, int right, int height) {
  Display* d = peer::Connection();
  XSetWindowAttributes attributes{};
  attributes.override_redirect = True;
  const Window w = XCreateWindow(d, DefaultRootWindow(d), left, kScreenHeight - height, 1, 1, 0, CopyFromParent,
                                 InputOutput, CopyFromParent, CWOverrideRedirect, &attributes);
  const long strut[12] = {0, 0, 0, height, 0, 0, 0, 0, 0, 0, left, right - 1};
  XChangeProperty(d, w, XInternAtom(d, "_NET_WM_STRUT_PARTIAL", False), XA_CARDINAL, 32, PropModeReplace,
                  reinterpret_cast<const unsigned char*>(strut), 12);
  XMapWindow(d, w);
  XSync(d, False);
  panel_ = w;
  applied_ = true;
}

BottomPanel::~BottomPanel() { peer::Destroy(static_cast<Window>(panel_)); }

void InstallProgramPath() {}

namespace {
int other_copy_lock = -1;
}  // namespace

// A descriptor of its own: its lock conflicts with the backend's although
// both are in this process.
void HoldLockAsAnotherCopy(const std::string& folder) {
  other_copy_lock = open((folder + "/windcourier.lock").c_str(), O_RDWR | O_CREAT | O_CLOEXEC, 0600);
  ASSERT_GE(other_copy_lock, 0);
  ASSERT_EQ(flock(other_copy_lock, LOCK_EX | LOCK_NB), 0);
}

void ReleaseLockOfAnotherCopy() {
  if (other_copy_lock >= 0) close(other_copy_lock);
  other_copy_lock = -1;
}

std::optional<std::string> AutorunCommand() {
  const std::string text = ReadFileText(std::string(std::getenv("XDG_CONFIG_HOME")) + "/autostart/windcourier.desktop");
  const size_t exec = text.find("\nExec=");
  if (exec == std::string::npos) return std::nullopt;
  const size_t start = exec + 6;
  return text.substr(start, text.find('\n', start) - start);
}

}  // namespace backend_fixture
