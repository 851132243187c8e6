// One flag and one condition variable, so a stop wakes the sleeping poller.
// They are never destroyed, as the stop is requested from a static object's
// destructor.
#include "feeds/stop_signal.h"

#include <chrono>
#include <condition_variable>
#include <mutex>

#include "common/program_state.h"

namespace {

struct Signal {
  std::mutex mutex;
  std::condition_variable changed;
  bool requested = false;
};

Signal& TheSignal() {
  static Signal* signal = new Signal;
  return *signal;
}

}  // namespace

WC_REGISTER_STATE_RESET(stop_signal, ClearStop, "TheSignal()::signal")

void RequestStop() {
  Signal& s = TheSignal();
  {
    std::lock_guard<std::mutex> lock(s.mutex);
    s.requested = true;
  }
  s.changed.notify_all();
}

void ClearStop() {
  Signal& s = TheSignal();
  std::lock_guard<std::mutex> lock(s.mutex);
  s.requested = false;
}

bool StopRequested() {
  Signal& s = TheSignal();
  std::lock_guard<std::mutex> lock(s.mutex);
  return s.requested;
}

bool SleepUnlessStopped(uint32_t ms) {
  Signal& s = TheSignal();
  std::unique_lock<std::mutex> lock(s.mutex);
  return s.changed.wait_for(lock, std::chrono::milliseconds(ms), [&s] { return s.requested; });
}
