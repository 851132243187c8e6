// Programs the Linux program starts and forgets: the browser for a page
// (xdg-open, http and https addresses only) and a new copy of itself (a
// size change). Each runs in a session of its own with its output
// discarded, and a small thread reaps it when it ends.
#include <strings.h>
#include <sys/wait.h>

#include <cerrno>
#include <cstring>
#include <string>
#include <thread>
#include <vector>

#include "platform/platform.h"
#include "platform/posix/posix_spawn.h"

namespace {

// Starts args[0] (looked up on PATH when search is set) in a session of its
// own; false when it cannot start.
bool StartDetached(const std::vector<std::string>& args, bool search) {
  posix_child::SpawnOptions options;
  options.own_session = true;
  options.search_path = search;
  pid_t pid = 0;
  if (!posix_child::Spawn(args[0].c_str(), args, options, &pid)) return false;
  std::thread([pid] {
    int status = 0;
    while (waitpid(pid, &status, 0) < 0 && errno == EINTR) {
    }
  }).detach();
  return true;
}

bool StartsWith(const char* text, const char* prefix) { return strncasecmp(text, prefix, std::strlen(prefix)) == 0; }

// An address the browser may be handed: http or https, and nothing in it
// that a terminal or a command line would read as something else.
bool BrowserMayOpen(const char* address) {
  if (!StartsWith(address, "http://") && !StartsWith(address, "https://")) return false;
  for (const unsigned char* c = reinterpret_cast<const unsigned char*>(address); *c; ++c)
    if (*c <= ' ' || *c == 0x7f) return false;
  return true;
}

}  // namespace

namespace platform {

bool OpenWebPage(const char* address) {
  if (!address || !BrowserMayOpen(address)) return false;
  return StartDetached({"xdg-open", address}, true);
}

void StartProgramCopy(const char* path) {
  if (!path || path[0] != '/') return;
  StartDetached({path}, false);
}

}  // namespace platform
