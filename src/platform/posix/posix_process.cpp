// Child programs on POSIX systems (the simulator and the Linux program): real
// processes. A child is spawned in a process group of its own, so terminating
// it also ends whatever it started; only the standard-input pipe (and, when
// asked for, the standard-output pipe) crosses into it. A standard input
// kept open is closed first when the child is ended, so that it may finish.
#include <fcntl.h>
#include <poll.h>
#include <signal.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cerrno>
#include <chrono>
#include <thread>

#include "platform/platform.h"
#include "platform/posix/posix_spawn.h"

namespace platform {

struct ProcessTag {
  pid_t pid;
  bool reaped;
  int exit_status;  // once reaped
  int output_fd;    // the read end of its standard output's pipe, or -1
  int input_fd;     // the write end of its standard input's pipe while kept open, or -1
};

namespace {

// Fills the pipe before the child exists, so a child that exits early can
// never make us write into a closed pipe. What does not fit is dropped.
void FillPipe(int fd, const std::string& bytes) {
  fcntl(fd, F_SETFL, O_NONBLOCK);
  size_t done = 0;
  while (done < bytes.size()) {
    const ssize_t n = write(fd, bytes.data() + done, bytes.size() - done);
    if (n <= 0) break;
    done += static_cast<size_t>(n);
  }
}

ProcessHandle Start(const char* program, const std::vector<std::string>& args, const char* working_dir,
                    const std::string& stdin_bytes, bool with_output, bool keep_input_open) {
  if (!program || program[0] != '/' || args.empty()) return nullptr;
  int fds[2];
  if (pipe2(fds, O_CLOEXEC) != 0) return nullptr;
  int output[2] = {-1, -1};
  if (with_output && pipe2(output, O_CLOEXEC) != 0) {
    close(fds[0]);
    close(fds[1]);
    return nullptr;
  }
  FillPipe(fds[1], stdin_bytes);
  const int input_fd = keep_input_open ? fds[1] : -1;
  if (input_fd < 0) close(fds[1]);
  pid_t pid = 0;
  posix_child::SpawnOptions options;
  options.stdin_fd = fds[0];
  options.stdout_fd = output[1];
  options.working_dir = working_dir;
  const bool started = posix_child::Spawn(program, args, options, &pid);
  close(fds[0]);
  if (output[1] >= 0) close(output[1]);
  if (!started) {
    if (output[0] >= 0) close(output[0]);
    if (input_fd >= 0) close(input_fd);
    return nullptr;
  }
  return new ProcessTag{pid, false, -1, output[0], input_fd};
}

}  // namespace

ProcessHandle StartProcess(const char* program, const std::vector<std::string>& args, const char* working_dir,
                           const std::string& stdin_bytes) {
  return Start(program, args, working_dir, stdin_bytes, false, false);
}

ProcessHandle StartProcessWithOutput(const char* program, const std::vector<std::string>& args,
                                     const char* working_dir, const std::string& stdin_bytes,
                                     bool keep_input_open) {
  return Start(program, args, working_dir, stdin_bytes, true, keep_input_open);
}

bool ReadProcessOutput(ProcessHandle process, uint32_t timeout_ms, std::string* output) {
  if (!process || process->output_fd < 0) return false;
  pollfd wait{process->output_fd, POLLIN, 0};
  int ready = 0;
  while ((ready = poll(&wait, 1, static_cast<int>(timeout_ms))) < 0 && errno == EINTR) {
  }
  if (ready <= 0) return ready == 0;
  char chunk[4096];
  ssize_t n = 0;
  while ((n = read(process->output_fd, chunk, sizeof chunk)) < 0 && errno == EINTR) {
  }
  if (n <= 0) return false;
  output->append(chunk, static_cast<size_t>(n));
  return true;
}

bool WaitProcess(ProcessHandle process, uint32_t timeout_ms, int* exit_status) {
  const auto deadline = std::chrono::steady_clock::now() + std::chrono::milliseconds(timeout_ms);
  while (!process->reaped) {
    int status = 0;
    const pid_t r = waitpid(process->pid, &status, WNOHANG);
    if (r == process->pid || (r < 0 && errno != EINTR)) {
      process->reaped = true;
      process->exit_status = r == process->pid && WIFEXITED(status) ? WEXITSTATUS(status) : -1;
      break;
    }
    if (std::chrono::steady_clock::now() >= deadline) break;
    std::this_thread::sleep_for(std::chrono::milliseconds(5));
  }
  if (process->reaped && exit_status) *exit_status = process->exit_status;
  return process->reaped;
}

void EndProcess(ProcessHandle process, uint32_t grace_ms) {
  if (!process) return;
  if (process->input_fd >= 0) close(process->input_fd);
  if (grace_ms > 0) WaitProcess(process, grace_ms);
  if (!process->reaped) {
    kill(-process->pid, SIGKILL);
    kill(process->pid, SIGKILL);
    int status = 0;
    while (waitpid(process->pid, &status, 0) < 0 && errno == EINTR) {
    }
  }
  if (process->output_fd >= 0) close(process->output_fd);
  delete process;
}

}  // namespace platform
