// The clock, the sleep, the working directory and the frame loop's wait on
// Linux: the wait ends at the due time, as soon as the X connection brings an
// event for the core, or (once the toolkit runs) when it has work for the core.
#include <X11/Xlib.h>
#include <poll.h>
#include <time.h>
#include <unistd.h>

#include <cerrno>

#include "platform/linux/linux_ui.h"
#include "platform/linux/x11_internal.h"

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

// Only what the core handles ends the wait early: an event for the bird's
// window's handlers, a stop signal or toolkit work for the core. Every other
// event (the exposes each new shape of the window brings, several a drawn
// frame) stays queued for the next drain, so a still bird makes no empty
// passes for them.
void WaitForMessagesUntil(uint64_t due_us) {
  Display* d = x11::Connection();
  while (!x11::EventForTheCoreQueued()) {
    const uint64_t now = MonotonicMicroseconds();
    if (now >= due_us) return;
    if (linux_ui::Started()) {
      if (linux_ui::WaitUntil(due_us, ConnectionNumber(d))) return;
      continue;
    }
    const uint64_t left = due_us - now;
    const timespec timeout{static_cast<time_t>(left / 1000000u), static_cast<long>(left % 1000000u) * 1000L};
    pollfd fd{ConnectionNumber(d), POLLIN, 0};
    if (ppoll(&fd, 1, &timeout, nullptr) < 0) return;  // a signal ends the wait
  }
}

bool SetWorkingDirectory(const char* path) { return path && chdir(path) == 0; }

}  // namespace platform
