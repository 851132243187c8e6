// Child programs on Windows: started hidden in a new console and put in a job
// object that ends with the program (so that ending one ends whatever it
// started too, and a program that dies takes its children along), inheriting nothing but the read end of a pipe that carries the given
// bytes to their standard input (and, when asked for, the write end of one
// for their standard output); and the raised priority of the poller. A
// standard input kept open is closed first when the child is ended, so that
// it may finish by itself.
#include <chrono>
#include <string>
#include <thread>
#include <vector>

#include "common/file_path.h"
#include "platform/win32/win32_internal.h"

struct platform::ProcessTag {
  HANDLE process;
  HANDLE thread;
  HANDLE job;
  HANDLE output;  // the read end of its standard output's pipe, or null
  HANDLE input;   // the write end of its standard input's pipe while kept open, or null
};

namespace {

// One argument quoted the way the C runtime splits command lines: spaces and
// quotes are protected, backslashes doubled only before a quote.
void AppendQuoted(const std::string& arg, std::string* line) {
  if (!arg.empty() && arg.find_first_of(" \t\n\v\"") == std::string::npos) {
    *line += arg;
    return;
  }
  *line += '"';
  size_t backslashes = 0;
  for (char c : arg) {
    if (c == '\\') {
      ++backslashes;
      continue;
    }
    if (c == '"') backslashes = backslashes * 2 + 1;
    line->append(backslashes, '\\');
    backslashes = 0;
    *line += c;
  }
  line->append(backslashes * 2, '\\');
  *line += '"';
}

// A process-thread attribute list naming the handles the child inherits.
class InheritOnly {
 public:
  explicit InheritOnly(std::vector<HANDLE> handles) : handles_(std::move(handles)) {
    SIZE_T size = 0;
    ::InitializeProcThreadAttributeList(nullptr, 1, 0, &size);
    storage_.resize(size);
    list_ = reinterpret_cast<LPPROC_THREAD_ATTRIBUTE_LIST>(storage_.data());
    if (!::InitializeProcThreadAttributeList(list_, 1, 0, &size)) {
      list_ = nullptr;
      return;
    }
    if (!::UpdateProcThreadAttribute(list_, 0, PROC_THREAD_ATTRIBUTE_HANDLE_LIST, handles_.data(),
                                     handles_.size() * sizeof(HANDLE), nullptr,
                                     nullptr)) {
      ::DeleteProcThreadAttributeList(list_);
      list_ = nullptr;
    }
  }
  ~InheritOnly() {
    if (list_) ::DeleteProcThreadAttributeList(list_);
  }
  InheritOnly(const InheritOnly&) = delete;
  InheritOnly& operator=(const InheritOnly&) = delete;

  LPPROC_THREAD_ATTRIBUTE_LIST list() const { return list_; }

 private:
  std::vector<HANDLE> handles_;
  std::vector<char> storage_;
  LPPROC_THREAD_ATTRIBUTE_LIST list_ = nullptr;
};

platform::ProcessHandle Start(const char* program, const std::vector<std::string>& args, const char* working_dir,
                              const std::string& stdin_bytes, bool with_output, bool keep_input_open) {
  std::string line;
  for (size_t i = 0; i < args.size(); ++i) {
    if (i) line += ' ';
    AppendQuoted(args[i], &line);
  }
  // The program and its arguments are UTF-8; the wide call keeps every character.
  const std::wstring wide_program = PathFromUtf8(program).native();
  std::wstring command = PathFromUtf8(line).native();
  const std::wstring wide_dir = working_dir ? PathFromUtf8(working_dir).native() : std::wstring();

  HANDLE stdin_read = nullptr, stdin_write = nullptr;
  const DWORD pipe_size = static_cast<DWORD>(stdin_bytes.size() + 4096);
  if (!::CreatePipe(&stdin_read, &stdin_write, nullptr, pipe_size)) return nullptr;
  ::SetHandleInformation(stdin_read, HANDLE_FLAG_INHERIT, HANDLE_FLAG_INHERIT);
  HANDLE output_read = nullptr, output_write = nullptr;
  std::vector<HANDLE> inherited = {stdin_read};
  if (with_output && ::CreatePipe(&output_read, &output_write, nullptr, 0)) {
    ::SetHandleInformation(output_write, HANDLE_FLAG_INHERIT, HANDLE_FLAG_INHERIT);
    inherited.push_back(output_write);
  }
  InheritOnly inherit(inherited);
  const auto close_pipes = [&] {
    ::CloseHandle(stdin_read);
    ::CloseHandle(stdin_write);
    if (output_read) ::CloseHandle(output_read);
    if (output_write) ::CloseHandle(output_write);
  };
  if (!inherit.list() || (with_output && !output_read)) {
    close_pipes();
    return nullptr;
  }

  // No window shows; output goes nowhere unless its pipe was asked for.
  STARTUPINFOEXW startup{};
  startup.StartupInfo.cb = sizeof startup;
  startup.StartupInfo.dwFlags = STARTF_USESHOWWINDOW | STARTF_USESTDHANDLES;
  startup.StartupInfo.wShowWindow = SW_HIDE;
  startup.StartupInfo.hStdInput = stdin_read;
  startup.StartupInfo.hStdOutput = output_write;
  startup.lpAttributeList = inherit.list();
  HANDLE job = ::CreateJobObjectA(nullptr, nullptr);
  if (job) {
    JOBOBJECT_EXTENDED_LIMIT_INFORMATION limits{};
    limits.BasicLimitInformation.LimitFlags = JOB_OBJECT_LIMIT_KILL_ON_JOB_CLOSE;
    ::SetInformationJobObject(job, JobObjectExtendedLimitInformation, &limits, sizeof limits);
  }
  PROCESS_INFORMATION info{};
  const BOOL started = ::CreateProcessW(wide_program.c_str(), &command[0], nullptr, nullptr, TRUE,
                                        CREATE_NEW_CONSOLE | EXTENDED_STARTUPINFO_PRESENT, nullptr,
                                        working_dir ? wide_dir.c_str() : nullptr, &startup.StartupInfo, &info);
  if (!started) {
    close_pipes();
    if (job) ::CloseHandle(job);
    return nullptr;
  }
  ::CloseHandle(stdin_read);
  if (output_write) ::CloseHandle(output_write);
  // The child runs at once rather than suspended until it is in the job: a
  // program ended in between would leave a suspended child behind for good,
  // while a running one ends by itself at its own deadline.
  if (job) ::AssignProcessToJobObject(job, info.hProcess);

  // The pipe holds all of it, so the write returns even if the child never reads.
  DWORD written = 0;
  if (!stdin_bytes.empty()) {
    ::WriteFile(stdin_write, stdin_bytes.data(), static_cast<DWORD>(stdin_bytes.size()), &written, nullptr);
  }
  if (!keep_input_open) {
    ::CloseHandle(stdin_write);
    stdin_write = nullptr;
  }
  return new platform::ProcessTag{info.hProcess, info.hThread, job, output_read, stdin_write};
}

}  // namespace

namespace platform {

ProcessHandle StartProcess(const char* program, const std::vector<std::string>& args, const char* working_dir,
                           const std::string& stdin_bytes) {
  return Start(program, args, working_dir, stdin_bytes, false, false);
}

ProcessHandle StartProcessWithOutput(const char* program, const std::vector<std::string>& args,
                                     const char* working_dir, const std::string& stdin_bytes,
                                     bool keep_input_open) {
  return Start(program, args, working_dir, stdin_bytes, true, keep_input_open);
}

// An anonymous pipe cannot be waited on with a timeout: it is looked into
// every few milliseconds until something is there or the time is up.
bool ReadProcessOutput(ProcessHandle process, uint32_t timeout_ms, std::string* output) {
  if (!process || !process->output) return false;
  const auto deadline = std::chrono::steady_clock::now() + std::chrono::milliseconds(timeout_ms);
  for (;;) {
    DWORD available = 0;
    if (!::PeekNamedPipe(process->output, nullptr, 0, nullptr, &available, nullptr)) return false;
    if (available > 0) {
      std::string chunk(available, '\0');
      DWORD got = 0;
      if (!::ReadFile(process->output, &chunk[0], available, &got, nullptr) || got == 0) return false;
      output->append(chunk, 0, got);
      return true;
    }
    if (std::chrono::steady_clock::now() >= deadline) return true;
    std::this_thread::sleep_for(std::chrono::milliseconds(10));
  }
}

bool WaitProcess(ProcessHandle process, uint32_t timeout_ms, int* exit_status) {
  if (!process || ::WaitForSingleObject(process->process, timeout_ms) != WAIT_OBJECT_0) return false;
  DWORD code = 0;
  if (exit_status) *exit_status = ::GetExitCodeProcess(process->process, &code) ? static_cast<int>(code) : -1;
  return true;
}

void EndProcess(ProcessHandle process, uint32_t grace_ms) {
  if (!process) return;
  if (process->input) ::CloseHandle(process->input);
  if (grace_ms > 0) ::WaitForSingleObject(process->process, grace_ms);
  if (process->job) ::TerminateJobObject(process->job, 0);
  ::TerminateProcess(process->process, 0);
  ::WaitForSingleObject(process->process, 10000);
  ::CloseHandle(process->process);
  ::CloseHandle(process->thread);
  if (process->job) ::CloseHandle(process->job);
  if (process->output) ::CloseHandle(process->output);
  delete process;
}

void RaiseThreadPriority() { ::SetThreadPriority(::GetCurrentThread(), THREAD_PRIORITY_HIGHEST); }

}  // namespace platform
