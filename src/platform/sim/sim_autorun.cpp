// The simulator's autorun value: one stored command, writable unless a test
// refuses it; every request is recorded ("autorun-write COMMAND",
// "autorun-refused", "autorun-delete").
#include <mutex>
#include <string>

#include "platform/platform.h"
#include "platform/sim/sim.h"
#include "platform/sim/sim_choices.h"
#include "platform/sim/sim_internal.h"

namespace {

struct AutorunState {
  std::mutex mutex;
  bool writable = true;
  std::string value;
};

AutorunState& State() {
  static AutorunState state;
  return state;
}

}  // namespace

namespace sim {

void SetAutorunWritable(bool writable) {
  std::lock_guard<std::mutex> lock(State().mutex);
  State().writable = writable;
}

std::string AutorunValue() {
  std::lock_guard<std::mutex> lock(State().mutex);
  return State().value;
}

void ResetAutorun() {
  std::lock_guard<std::mutex> lock(State().mutex);
  State().writable = true;
  State().value.clear();
}

}  // namespace sim

namespace platform {

bool WriteAutorunValue(const char* command) {
  std::lock_guard<std::mutex> lock(State().mutex);
  if (!State().writable) {
    sim::Record("autorun-refused");
    return false;
  }
  State().value = command;
  sim::Record(std::string("autorun-write ") + command);
  return true;
}

void DeleteAutorunValue() {
  {
    std::lock_guard<std::mutex> lock(State().mutex);
    State().value.clear();
  }
  sim::Record("autorun-delete");
}

}  // namespace platform
