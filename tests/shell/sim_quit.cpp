// The quit request of the frame loop, recorded as "quit" for these tests
// (the simulator has no frame loop of its own).
#include "platform/platform.h"
#include "platform/sim/sim.h"

namespace platform {

void PostQuit() { sim::Record("quit"); }

}  // namespace platform
