// The simulator's browser: opening a page records "open <address>".
#include <string>

#include "platform/platform.h"
#include "platform/sim/sim.h"

namespace platform {

void OpenWebPage(const char* address) { sim::Record(std::string("open ") + address); }

}  // namespace platform
