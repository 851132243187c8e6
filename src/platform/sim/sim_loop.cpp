// The simulator's message queue and the frame loop's wait: the host
// window's messages (pointer, clicks, tray, close, calls handed over from
// other threads, timed scenario events) wait in one queue that DrainMessages
// empties on the main thread. The wait lets the simulated clock run on to the
// due time or to the next timed message, whichever is first.
#include <deque>
#include <functional>
#include <mutex>

#include "platform/platform.h"
#include "platform/sim/sim.h"
#include "platform/sim/sim_internal.h"
#include "platform/sim/sim_window.h"

namespace {

struct Message {
  uint64_t due_us;  // carried out once the clock reaches it
  uint64_t order;   // posting order among messages due at the same time
  std::function<void()> run;
};

struct QueueState {
  std::mutex mutex;
  std::deque<Message> queue;  // kept sorted by (due_us, order)
  uint64_t next_order = 0;
  bool quit = false;          // the quit message is queued
};

QueueState& State() {
  static QueueState* state = new QueueState;  // used by the polling thread until the end
  return *state;
}

void Post(uint64_t due_us, std::function<void()> run) {
  QueueState& s = State();
  std::lock_guard<std::mutex> lock(s.mutex);
  Message m{due_us, s.next_order++, std::move(run)};
  auto at = s.queue.begin();
  while (at != s.queue.end() && at->due_us <= due_us) ++at;
  s.queue.insert(at, std::move(m));
}

// The first message that is due, if any, taken off the queue.
bool TakeDue(std::function<void()>* run) {
  QueueState& s = State();
  std::lock_guard<std::mutex> lock(s.mutex);
  if (s.queue.empty() || s.queue.front().due_us > platform::MonotonicMicroseconds()) return false;
  *run = std::move(s.queue.front().run);
  s.queue.pop_front();
  return true;
}

// Tray calls handed over and not yet carried out, in their order.
std::deque<std::function<void()>>& HandedOver() {
  static auto* calls = new std::deque<std::function<void()>>;
  return *calls;
}
std::mutex& HandedOverMutex() {
  static auto* mutex = new std::mutex;
  return *mutex;
}

}  // namespace

namespace sim {

void PostAt(uint32_t tick, std::function<void()> run) {
  // The tick counter wraps: the delay is the unsigned difference from now.
  const uint32_t delay_ms = tick - platform::TickCount();
  const uint64_t now = platform::MonotonicMicroseconds();
  Post(delay_ms >= 0x80000000u ? now : now + uint64_t{delay_ms} * 1000u, std::move(run));
}

void PostNow(std::function<void()> run) { Post(platform::MonotonicMicroseconds(), std::move(run)); }

void HandOver(std::function<void()> call) {
  {
    std::lock_guard<std::mutex> lock(HandedOverMutex());
    HandedOver().push_back(std::move(call));
  }
  PostNow(RunHandedOver);
}

void RunHandedOver() {
  for (;;) {
    std::function<void()> call;
    {
      std::lock_guard<std::mutex> lock(HandedOverMutex());
      if (HandedOver().empty()) return;
      call = std::move(HandedOver().front());
      HandedOver().pop_front();
    }
    call();
  }
}

void ResetMessageQueue() {
  {
    QueueState& s = State();
    std::lock_guard<std::mutex> lock(s.mutex);
    s.queue.clear();
    s.quit = false;
  }
  std::lock_guard<std::mutex> lock(HandedOverMutex());
  HandedOver().clear();
}

}  // namespace sim

namespace platform {

bool DrainMessages() {
  sim::RunHandedOver();
  std::function<void()> run;
  for (;;) {
    {
      std::lock_guard<std::mutex> lock(State().mutex);
      if (State().quit) {
        State().quit = false;
        return false;
      }
    }
    if (!TakeDue(&run)) return true;
    run();
  }
}

void PostQuit() {
  sim::Record("quit");
  std::lock_guard<std::mutex> lock(State().mutex);
  State().quit = true;
}

void WaitForMessagesUntil(uint64_t due_us) {
  uint64_t until = due_us;
  {
    std::lock_guard<std::mutex> lock(State().mutex);
    if (State().quit) return;
    if (!State().queue.empty() && State().queue.front().due_us < until) until = State().queue.front().due_us;
  }
  const uint64_t now = MonotonicMicroseconds();
  if (until > now) sim::AdvanceMicroseconds(until - now);
}

}  // namespace platform
