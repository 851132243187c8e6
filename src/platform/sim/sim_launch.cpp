// The simulator's browser and program copies: opening a page records
// "open <address>", starting a copy of the program "start-copy <path>".
#include <string>

#include "platform/platform.h"
#include "platform/sim/sim.h"

namespace platform {

void OpenWebPage(const char* address) { sim::Record(std::string("open ") + address); }

void StartProgramCopy(const char* path) { sim::Record(std::string("start-copy ") + path); }

}  // namespace platform
