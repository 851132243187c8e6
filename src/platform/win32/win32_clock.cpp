// The clocks and the sleep on Windows: a performance-counter clock in
// microseconds, the system's millisecond tick counter, Sleep, and the local
// time of day.
#include "platform/win32/win32_internal.h"

namespace platform {

uint64_t MonotonicMicroseconds() {
  static const LONGLONG frequency = [] {
    LARGE_INTEGER f;
    ::QueryPerformanceFrequency(&f);
    return f.QuadPart;
  }();
  LARGE_INTEGER counter;
  ::QueryPerformanceCounter(&counter);
  const uint64_t ticks = static_cast<uint64_t>(counter.QuadPart);
  const uint64_t f = static_cast<uint64_t>(frequency);
  return ticks / f * 1000000u + ticks % f * 1000000u / f;
}

uint32_t TickCount() { return ::GetTickCount(); }

void SleepMs(uint32_t ms) { ::Sleep(ms); }

int LocalMinuteOfDay() {
  SYSTEMTIME local;
  ::GetLocalTime(&local);
  return local.wHour * 60 + local.wMinute;
}

}  // namespace platform
