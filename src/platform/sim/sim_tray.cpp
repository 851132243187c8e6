// The simulator's notification-area icon: it keeps no icon, it records each
// request ("tray-add owner=1 icon=failed tip=...", "tray-delete owner=1") for
// tests to read.
#include <atomic>
#include <string>

#include "platform/platform.h"
#include "platform/sim/sim.h"
#include "platform/sim/sim_window.h"

namespace platform {

void AddTrayIcon(WindowHandle owner, AppIcon picture, const char* tip) {
  const std::string request = "tray-add owner=" + std::to_string(sim::IdOf(owner)) +
                              " icon=" + (picture == AppIcon::kLogged ? "logged" : "failed") + " tip=" + tip;
  sim::CallOnUiThread([request] { sim::NoteTrayCall(request); });
}

void DeleteTrayIcon(WindowHandle owner) {
  const std::string request = "tray-delete owner=" + std::to_string(sim::IdOf(owner));
  sim::CallOnUiThread([request] { sim::NoteTrayCall(request); });
}

}  // namespace platform

namespace sim {

namespace {
std::atomic<int> off_ui_thread{0};
}

void NoteTrayCall(const std::string& request) {
  if (!OnUiThreadNow()) ++off_ui_thread;
  Record(request);
}

int TrayCallsOffUiThread() { return off_ui_thread.load(); }
void ClearTrayCallsOffUiThread() { off_ui_thread = 0; }

}  // namespace sim
