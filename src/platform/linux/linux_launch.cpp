// Programs the Linux program starts and forgets: the browser for a page
// (xdg-open, http and https addresses only) and a new copy of itself (a
// size change). Each runs in a session of its own with its output
// discarded, and a small thread reaps it when it ends.
#include <fcntl.h>
#include <signal.h>
#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cerrno>
#include <cstring>
#include <string>
#include <thread>
#include <vector>

#include "platform/platform.h"

extern char** environ;

namespace {

// Starts argv[0] (searched on PATH when search is set); false when it cannot start.
bool StartDetached(const std::vector<std::string>& args, bool search) {
  std::vector<char*> argv;
  for (const std::string& a : args) argv.push_back(const_cast<char*>(a.c_str()));
  argv.push_back(nullptr);
  posix_spawn_file_actions_t actions;
  posix_spawnattr_t attr;
  posix_spawn_file_actions_init(&actions);
  posix_spawnattr_init(&attr);
  posix_spawn_file_actions_addopen(&actions, 0, "/dev/null", O_RDONLY, 0);
  posix_spawn_file_actions_addopen(&actions, 1, "/dev/null", O_WRONLY, 0);
  posix_spawn_file_actions_addopen(&actions, 2, "/dev/null", O_WRONLY, 0);
  posix_spawn_file_actions_addclosefrom_np(&actions, 3);
  sigset_t signals;
  sigemptyset(&signals);
  posix_spawnattr_setsigmask(&attr, &signals);
  for (int s : {SIGPIPE, SIGINT, SIGTERM, SIGHUP, SIGCHLD}) sigaddset(&signals, s);
  posix_spawnattr_setsigdefault(&attr, &signals);
  posix_spawnattr_setflags(&attr, POSIX_SPAWN_SETSID | POSIX_SPAWN_SETSIGMASK | POSIX_SPAWN_SETSIGDEF);
  pid_t pid = 0;
  const int rc = search ? posix_spawnp(&pid, argv[0], &actions, &attr, argv.data(), environ)
                        : posix_spawn(&pid, argv[0], &actions, &attr, argv.data(), environ);
  posix_spawn_file_actions_destroy(&actions);
  posix_spawnattr_destroy(&attr);
  if (rc != 0) return false;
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

void OpenWebPage(const char* address) {
  if (!address || !BrowserMayOpen(address)) return;
  StartDetached({"xdg-open", address}, true);
}

void StartProgramCopy(const char* path) {
  if (!path || path[0] != '/') return;
  StartDetached({path}, false);
}

}  // namespace platform
