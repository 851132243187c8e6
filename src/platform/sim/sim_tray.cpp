// The simulator's notification-area icon: it keeps no icon, it records each
// request ("tray-add owner=1 icon=failed tip=...", "tray-delete owner=1") for
// tests to read.
#include <string>

#include "platform/platform.h"
#include "platform/sim/sim.h"

namespace platform {

void AddTrayIcon(WindowHandle owner, AppIcon picture, const char* tip) {
  sim::Record("tray-add owner=" + std::to_string(sim::IdOf(owner)) +
              " icon=" + (picture == AppIcon::kLogged ? "logged" : "failed") + " tip=" + tip);
}

void DeleteTrayIcon(WindowHandle owner) { sim::Record("tray-delete owner=" + std::to_string(sim::IdOf(owner))); }

}  // namespace platform
