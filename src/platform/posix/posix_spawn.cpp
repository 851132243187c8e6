// posix_spawn with the file actions and attributes every child gets.
#include "platform/posix/posix_spawn.h"

#include <fcntl.h>
#include <signal.h>
#include <spawn.h>

// Turns SpawnOptions into ordered file actions and attributes, starts the child with the parent's
// environment, and releases both objects whether or not the spawn succeeded.
extern char** environ;

namespace posix_child {

bool Spawn(const char* program, const std::vector<std::string>& args, const SpawnOptions& options, pid_t* pid) {
  if (args.empty()) return false;
  std::vector<char*> argv;
  // These pointers borrow from args, which outlives the call.
  for (const std::string& a : args) argv.push_back(const_cast<char*>(a.c_str()));
  argv.push_back(nullptr);
  posix_spawn_file_actions_t actions;
  posix_spawnattr_t attr;
  posix_spawn_file_actions_init(&actions);
  posix_spawnattr_init(&attr);
  if (options.stdin_fd >= 0) {
    posix_spawn_file_actions_adddup2(&actions, options.stdin_fd, 0);
  } else {
    posix_spawn_file_actions_addopen(&actions, 0, "/dev/null", O_RDONLY, 0);
  }
  if (options.stdout_fd >= 0) {
    posix_spawn_file_actions_adddup2(&actions, options.stdout_fd, 1);
  } else {
    posix_spawn_file_actions_addopen(&actions, 1, "/dev/null", O_WRONLY, 0);
  }
  posix_spawn_file_actions_addopen(&actions, 2, "/dev/null", O_WRONLY, 0);
  // Actions run in the order added, so the pipe ends are already copied onto 0 and 1 when the
  // originals close here.
  posix_spawn_file_actions_addclosefrom_np(&actions, 3);
  if (options.working_dir) posix_spawn_file_actions_addchdir_np(&actions, options.working_dir);
  sigset_t signals;
  sigemptyset(&signals);
  posix_spawnattr_setsigmask(&attr, &signals);
  // An ignored signal stays ignored across exec, hence the explicit defaults; the mask was stored
  // while this set was still empty.
  for (int s : {SIGPIPE, SIGINT, SIGTERM, SIGHUP, SIGCHLD}) sigaddset(&signals, s);
  posix_spawnattr_setsigdefault(&attr, &signals);
  short flags = POSIX_SPAWN_SETSIGMASK | POSIX_SPAWN_SETSIGDEF;
  if (options.own_session) {
    flags |= POSIX_SPAWN_SETSID;
  } else {
    // Group 0 means the child's own pid becomes its group id, so EndProcess can signal the group
    // as -pid.
    posix_spawnattr_setpgroup(&attr, 0);
    flags |= POSIX_SPAWN_SETPGROUP;
  }
  posix_spawnattr_setflags(&attr, flags);
  const int rc = options.search_path ? posix_spawnp(pid, program, &actions, &attr, argv.data(), environ)
                                     : posix_spawn(pid, program, &actions, &attr, argv.data(), environ);
  posix_spawn_file_actions_destroy(&actions);
  posix_spawnattr_destroy(&attr);
  // The spawn calls return an error number rather than setting errno.
  return rc == 0;
}

}  // namespace posix_child
