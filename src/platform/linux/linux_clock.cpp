// The clocks and the sleep on Linux: CLOCK_MONOTONIC in microseconds, its
// milliseconds as the tick counter, nanosleep resumed after a signal, and the
// local time of day from the C library's time zone.
#include <time.h>

#include <cerrno>

#include "platform/platform.h"

namespace platform {

uint64_t MonotonicMicroseconds() {
  timespec now{};
  clock_gettime(CLOCK_MONOTONIC, &now);
  return static_cast<uint64_t>(now.tv_sec) * 1000000u + static_cast<uint64_t>(now.tv_nsec) / 1000u;
}

uint32_t TickCount() { return static_cast<uint32_t>(MonotonicMicroseconds() / 1000u); }

void SleepMs(uint32_t ms) {
  timespec left{static_cast<time_t>(ms / 1000u), static_cast<long>(ms % 1000u) * 1000000L};
  while (nanosleep(&left, &left) != 0 && errno == EINTR) {
  }
}

int LocalMinuteOfDay() {
  const time_t now = time(nullptr);
  tm local{};
  localtime_r(&now, &local);
  return local.tm_hour * 60 + local.tm_min;
}

}  // namespace platform
