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
