// Inside the POSIX backends: how every child program is started. Output goes
// to /dev/null unless a pipe is given for it, nothing but standard input is inherited, and the signal
// mask and dispositions the parent may have changed are reset.
#pragma once

#include <sys/types.h>

#include <string>
#include <vector>

namespace posix_child {

struct SpawnOptions {
  int stdin_fd = -1;                // the child's standard input; -1 for /dev/null
  int stdout_fd = -1;               // the child's standard output; -1 for /dev/null
  const char* working_dir = nullptr;  // null: the parent's
  bool own_session = false;         // a session of its own (outlives us), else a process group of its own
  bool search_path = false;         // look program up on PATH
};

// Starts program with the command line args (args[0] its own name); false
// when it cannot start.
bool Spawn(const char* program, const std::vector<std::string>& args, const SpawnOptions& options, pid_t* pid);

}  // namespace posix_child
