// The simulator's notification sound: recorded, not played.
#include "platform/platform.h"
#include "platform/sim/sim.h"

namespace platform {

void PlayNotificationSound() { sim::Record("sound notification"); }

}  // namespace platform
