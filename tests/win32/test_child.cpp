// A child program for the process tests. Usage:
//   test_child echo REPORT [HANDLE]  writes to REPORT its command line, its
//       working directory, whether HANDLE (a number) is open in it, and then
//       everything its standard input held
//   test_child hang PIDFILE [grandchild]  writes its process id to PIDFILE
//       (with "grandchild", first starts a hanging copy of itself whose id
//       goes to PIDFILE.2) and then sleeps for good
#include <windows.h>

#include <cstdio>
#include <cstdlib>
#include <cstring>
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
  DWORD n = 0;
  const HANDLE in = ::GetStdHandle(STD_INPUT_HANDLE);
  while (in && ::ReadFile(in, chunk, sizeof chunk, &n, nullptr) && n > 0) all.append(chunk, n);
  return all;
}

}  // namespace

int main(int argc, char** argv) {
  if (argc >= 3 && std::strcmp(argv[1], "echo") == 0) {
    char cwd[MAX_PATH] = {};
    ::GetCurrentDirectoryA(MAX_PATH, cwd);
    std::string report = std::string("cmd=") + ::GetCommandLineA() + "\ncwd=" + cwd + "\n";
    if (argc >= 4) {
      const HANDLE h = reinterpret_cast<HANDLE>(static_cast<uintptr_t>(std::strtoull(argv[3], nullptr, 10)));
      DWORD flags = 0;
      report += std::string("handle=") + (::GetHandleInformation(h, &flags) ? "open" : "closed") + "\n";
    }
    report += "stdin=" + ReadStdin();
    WriteFileText(argv[2], report);
    return 0;
  }
  if (argc >= 3 && std::strcmp(argv[1], "hang") == 0) {
    if (argc >= 4) {
      char self[MAX_PATH] = {};
      ::GetModuleFileNameA(nullptr, self, MAX_PATH);
      std::string line = std::string("test_child hang \"") + argv[2] + ".2\"";
      STARTUPINFOA si{};
      si.cb = sizeof si;
      PROCESS_INFORMATION pi{};
      if (::CreateProcessA(self, &line[0], nullptr, nullptr, FALSE, 0, nullptr, nullptr, &si, &pi)) {
        ::CloseHandle(pi.hThread);
        ::CloseHandle(pi.hProcess);
      }
    }
    WriteFileText(argv[2], std::to_string(::GetCurrentProcessId()));
    for (;;) ::Sleep(1000);
  }
  return 2;
}
