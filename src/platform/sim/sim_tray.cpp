// The simulator's notification-area icon: it keeps no icon, it records each
// request ("tray-add owner=1 icon=failed tip=...", "tray-change ...",
// "tray-delete owner=1") for tests to read. Its desktop has a tray host
// unless a test removes it (sim::SetTrayHostRuns).
#include <atomic>
#include <string>

#include "platform/platform.h"
#include "platform/sim/sim.h"
#include "platform/sim/sim_window.h"

namespace {

const char* PictureName(platform::AppIcon picture) {
  switch (picture) {
    case platform::AppIcon::kLogged:
      return "logged";
    case platform::AppIcon::kNews:
      return "news";
    default:
      return "failed";
  }
}

void NoteShown(const char* call, platform::WindowHandle owner, platform::AppIcon picture, const char* tip) {
  const std::string request = std::string(call) + " owner=" + std::to_string(sim::IdOf(owner)) +
                              " icon=" + PictureName(picture) + " tip=" + tip;
  sim::CallOnUiThread([request] { sim::NoteTrayCall(request); });
}

}  // namespace

namespace platform {

void AddTrayIcon(WindowHandle owner, AppIcon picture, const char* tip) {
  NoteShown("tray-add", owner, picture, tip);
}

void ChangeTrayIcon(WindowHandle owner, AppIcon picture, const char* tip) {
  NoteShown("tray-change", owner, picture, tip);
}

void DeleteTrayIcon(WindowHandle owner) {
  const std::string request = "tray-delete owner=" + std::to_string(sim::IdOf(owner));
  sim::CallOnUiThread([request] { sim::NoteTrayCall(request); });
}

bool TrayHostPresent() { return sim::TrayHostRuns(); }

}  // namespace platform

namespace sim {

namespace {
std::atomic<int> off_ui_thread{0};
std::atomic<bool> tray_host_runs{true};
}

void NoteTrayCall(const std::string& request) {
  if (!OnUiThreadNow()) ++off_ui_thread;
  Record(request);
}

void SetTrayHostRuns(bool runs) { tray_host_runs = runs; }
bool TrayHostRuns() { return tray_host_runs.load(); }

int TrayCallsOffUiThread() { return off_ui_thread.load(); }
void ClearTrayCallsOffUiThread() { off_ui_thread = 0; }

}  // namespace sim
