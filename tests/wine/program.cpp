// Starting and watching the program under test.
#include "program.h"

#include <vector>

namespace program {

// Runs the program as a child process and looks at it through its handle and id. Start fills a
// Running whose process handle the caller then owns; Stop must follow even after a normal exit,
// since WaitForExit leaves the handle open. Stop clears the handle, so a second call does nothing.
bool Start(const std::string& exe_path, const std::string& cwd, Running* out) {
  std::string command = "\"" + exe_path + "\"";
  // CreateProcess takes the command line as a writable buffer, hence the copy with its own
  // terminator.
  std::vector<char> line(command.begin(), command.end());
  line.push_back('\0');
  STARTUPINFOA startup{};
  startup.cb = sizeof startup;
  PROCESS_INFORMATION info{};
  if (!::CreateProcessA(exe_path.c_str(), line.data(), nullptr, nullptr, FALSE, 0, nullptr,
                        cwd.c_str(), &startup, &info)) {
    return false;
  }
  ::CloseHandle(info.hThread);
  out->process = info.hProcess;
  out->id = info.dwProcessId;
  return true;
}

bool WaitForExit(const Running& p, DWORD timeout_ms, DWORD* exit_code) {
  if (::WaitForSingleObject(p.process, timeout_ms) != WAIT_OBJECT_0) return false;
  return ::GetExitCodeProcess(p.process, exit_code) != FALSE;
}

bool IsRunning(const Running& p) {
  // A zero timeout only polls: WAIT_TIMEOUT means the process has not ended.
  return p.process && ::WaitForSingleObject(p.process, 0) == WAIT_TIMEOUT;
}

void Stop(Running* p) {
  if (!p->process) return;
  // TerminateProcess returns before the process is gone, so a bounded wait follows.
  if (IsRunning(*p)) {
    ::TerminateProcess(p->process, 1);
    ::WaitForSingleObject(p->process, 5000);
  }
  ::CloseHandle(p->process);
  p->process = nullptr;
}

namespace {

struct Search {
  DWORD pid;
  const char* class_name;
  HWND found;
};

BOOL CALLBACK MatchWindow(HWND hwnd, LPARAM param) {
  Search* search = reinterpret_cast<Search*>(param);
  DWORD pid = 0;
  ::GetWindowThreadProcessId(hwnd, &pid);
  char name[64] = "";
  ::GetClassNameA(hwnd, name, sizeof name);
  // Other processes may have windows of the same class, so the process id must match too.
  if (pid == search->pid && lstrcmpA(name, search->class_name) == 0 && ::IsWindowVisible(hwnd)) {
    search->found = hwnd;
    // FALSE ends the enumeration at the first match.
    return FALSE;
  }
  return TRUE;
}

BOOL CALLBACK CollectText(HWND hwnd, LPARAM param) {
  char text[256] = "";
  ::GetWindowTextA(hwnd, text, sizeof text);
  std::string* all = reinterpret_cast<std::string*>(param);
  if (text[0]) *all += std::string(text) + "\n";
  return TRUE;
}

}  // namespace

HWND WindowOfProcess(const Running& p, const char* class_name) {
  Search search{p.id, class_name, nullptr};
  ::EnumWindows(MatchWindow, reinterpret_cast<LPARAM>(&search));
  return search.found;
}

std::string ChildTexts(HWND hwnd) {
  std::string all;
  ::EnumChildWindows(hwnd, CollectText, reinterpret_cast<LPARAM>(&all));
  return all;
}

}  // namespace program
