// The simulator's thread priority: raising it needs privileges on Linux, so
// the request is recorded for tests to see that it was made.
#include "platform/platform.h"
#include "platform/sim/sim.h"

namespace platform {

void RaiseThreadPriority() { sim::Record("thread-priority highest"); }

}  // namespace platform
