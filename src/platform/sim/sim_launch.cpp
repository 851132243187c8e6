// The simulator's browser and program copies: opening a page records
// "open <address>" (or "open-failed <address>" while tests say there is no
// browser), starting a copy of the program "start-copy <path>".
#include <atomic>
#include <string>

#include "platform/platform.h"
#include "platform/sim/sim.h"
#include "platform/sim/sim_choices.h"

namespace {

std::atomic<bool> browser_available{true};

}  // namespace

namespace sim {

void SetBrowserAvailable(bool available) { browser_available = available; }
bool BrowserAvailable() { return browser_available; }

}  // namespace sim

namespace platform {

bool OpenWebPage(const char* address) {
  const bool available = sim::BrowserAvailable();
  sim::Record(std::string(available ? "open " : "open-failed ") + address);
  return available;
}

void StartProgramCopy(const char* path) { sim::Record(std::string("start-copy ") + path); }

}  // namespace platform
