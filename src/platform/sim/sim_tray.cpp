// The simulator's notification-area icon: it keeps no icon, it records each
// request ("tray-add icon=102 tip=...", "tray-delete") for tests to read.
#include <string>

#include "platform/platform.h"
#include "platform/sim/sim.h"

namespace platform {

void AddTrayIcon(WindowHandle owner, int icon_id, const char* tip) {
  sim::Record("tray-add owner=" + std::to_string(sim::IdOf(owner)) + " icon=" + std::to_string(icon_id) +
              " tip=" + tip);
}

void DeleteTrayIcon(WindowHandle owner) { sim::Record("tray-delete owner=" + std::to_string(sim::IdOf(owner))); }

}  // namespace platform
