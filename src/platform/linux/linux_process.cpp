// The polling thread's priority on Linux: a lower nice value for the calling
// thread alone. Ordinary users may not lower it, so this usually fails, and
// failures are ignored as the contract allows.
#include <sys/resource.h>
#include <sys/syscall.h>
#include <unistd.h>

#include "platform/platform.h"

namespace platform {

void RaiseThreadPriority() {
  const pid_t thread = static_cast<pid_t>(syscall(SYS_gettid));
  const int current = getpriority(PRIO_PROCESS, static_cast<id_t>(thread));
  (void)setpriority(PRIO_PROCESS, static_cast<id_t>(thread), current - 2);
}

}  // namespace platform
