// The child program of the process tests, for POSIX systems and Windows.
//   contract_child echo REPORT [HANDLE]  writes to REPORT whether HANDLE (a
//       number) is open in it, its arguments one a line, its working folder
//       and then everything its standard input held
//   contract_child hang PIDFILE [grandchild]  writes its process id to
//       PIDFILE (with "grandchild", first starts a hanging copy of itself
//       whose id goes to PIDFILE.2) and then sleeps for good
//   contract_child exit CODE  exits with CODE
//   contract_child say TEXT [wait]  writes TEXT, then its standard input, to
//       its standard output; then ends, or with "wait" sleeps for good
//   contract_child drain FILE  says "ready" on its standard output, reads
//       its standard input to its end, then writes what it held to FILE
#ifdef _WIN32
#include <windows.h>
#else
#include <fcntl.h>
#include <spawn.h>
#include <unistd.h>
#endif

#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <string>

namespace {

void WriteFileText(const std::string& path, const std::string& text) {
  FILE* f = std::fopen(path.c_str(), "wb");
  if (!f) return;
  std::fwrite(text.data(), 1, text.size(), f);
  std::fclose(f);
}

std::string ReadStdin() {
  std::string all;
  char chunk[256];
#ifdef _WIN32
  DWORD n = 0;
  const HANDLE in = ::GetStdHandle(STD_INPUT_HANDLE);
  while (in && ::ReadFile(in, chunk, sizeof chunk, &n, nullptr) && n > 0) all.append(chunk, n);
#else
  ssize_t n = 0;
  while ((n = read(0, chunk, sizeof chunk)) > 0) all.append(chunk, static_cast<size_t>(n));
#endif
  return all;
}

bool HandleOpen(const char* number) {
  const uintptr_t value = static_cast<uintptr_t>(std::strtoull(number, nullptr, 10));
#ifdef _WIN32
  DWORD flags = 0;
  return ::GetHandleInformation(reinterpret_cast<HANDLE>(value), &flags) != 0;
#else
  return fcntl(static_cast<int>(value), F_GETFD) != -1;
#endif
}

unsigned long ProcessId() {
#ifdef _WIN32
  return ::GetCurrentProcessId();
#else
  return static_cast<unsigned long>(getpid());
#endif
}

// Starts "contract_child hang PIDFILE" from this program's own file.
void StartHangingCopy(const std::string& pid_file) {
#ifdef _WIN32
  char self[MAX_PATH] = {};
  ::GetModuleFileNameA(nullptr, self, MAX_PATH);
  std::string line = "contract_child hang \"" + pid_file + "\"";
  STARTUPINFOA si{};
  si.cb = sizeof si;
  PROCESS_INFORMATION pi{};
  if (::CreateProcessA(self, &line[0], nullptr, nullptr, FALSE, 0, nullptr, nullptr, &si, &pi)) {
    ::CloseHandle(pi.hThread);
    ::CloseHandle(pi.hProcess);
  }
#else
  std::string name = "contract_child", hang = "hang", file = pid_file;
  char* argv[] = {name.data(), hang.data(), file.data(), nullptr};
  pid_t pid = 0;
  posix_spawn(&pid, "/proc/self/exe", nullptr, nullptr, argv, nullptr);
#endif
}

[[noreturn]] void SleepForGood() {
  for (;;) {
#ifdef _WIN32
    ::Sleep(1000);
#else
    sleep(1);
#endif
  }
}

}  // namespace

int main(int argc, char** argv) {
  if (argc >= 3 && std::strcmp(argv[1], "echo") == 0) {
    // Before anything is opened here, which could take the handle's number.
    const std::string handle = argc >= 4 ? std::string("handle=") + (HandleOpen(argv[3]) ? "open" : "closed") : "";
    std::string report = handle + "\n";
    for (int i = 0; i < argc; ++i) report += "arg=" + std::string(argv[i]) + "\n";
    report += "cwd=" + std::filesystem::current_path().string() + "\n";
    report += "stdin=" + ReadStdin();
    WriteFileText(argv[2], report);
    return 0;
  }
  if (argc >= 3 && std::strcmp(argv[1], "hang") == 0) {
    if (argc >= 4) StartHangingCopy(std::string(argv[2]) + ".2");
    WriteFileText(argv[2], std::to_string(ProcessId()));
    SleepForGood();
  }
  if (argc >= 3 && std::strcmp(argv[1], "exit") == 0) return std::atoi(argv[2]);
  if (argc >= 3 && std::strcmp(argv[1], "say") == 0) {
    // The text, then the standard input back, each flushed on its own. No
    // line end: Windows' text mode would write it as CR LF.
    std::fputs(argv[2], stdout);
    std::fflush(stdout);
    const std::string input = ReadStdin();
    std::fwrite(input.data(), 1, input.size(), stdout);
    std::fflush(stdout);
    if (argc >= 4) SleepForGood();
    return 0;
  }
  if (argc >= 3 && std::strcmp(argv[1], "drain") == 0) {
    std::fputs("ready", stdout);
    std::fflush(stdout);
    WriteFileText(argv[2], ReadStdin());
    return 0;
  }
  return 2;
}
