// The end of standard input on POSIX systems: poll() on descriptor 0; bytes
// that come after the credentials are read and dropped.
#include <poll.h>
#include <unistd.h>

#include <cerrno>

#include "input_end.h"

InputEnd::InputEnd() = default;
InputEnd::~InputEnd() = default;

bool InputEnd::Ended() { return WaitFor(std::chrono::milliseconds(0)); }

bool InputEnd::WaitFor(std::chrono::milliseconds wait) {
  const auto deadline = std::chrono::steady_clock::now() + wait;
  while (!ended_) {
    const auto left = std::chrono::ceil<std::chrono::milliseconds>(deadline - std::chrono::steady_clock::now());
    pollfd input{0, POLLIN, 0};
    const int ready = poll(&input, 1, left.count() > 0 ? static_cast<int>(left.count()) : 0);
    if (ready < 0 && errno == EINTR) continue;
    if (ready == 0) return false;
    char dropped[256];
    const ssize_t n = ready < 0 ? -1 : read(0, dropped, sizeof dropped);
    if (n < 0 && errno == EINTR) continue;
    ended_ = n <= 0;
  }
  return true;
}
