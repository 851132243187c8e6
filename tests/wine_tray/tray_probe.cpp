// The tray driver's actions and observations.
#include "tray_probe.h"

#include <tlhelp32.h>
#include <winternl.h>

#include <cstdio>
#include <vector>

#include "../wine/probe.h"
#include "support/scratch_dir.h"
#include "tray_args.h"

namespace tray {

namespace {

// Acts on the program from outside, by posted window messages, and judges it by its windows,
// files, screen pixels and process data. Window searches share one enumeration filtered by process
// id, which the waits repeat until it succeeds or time runs out. A menu choice builds on this:
// post the icon's press, find the popup, post keys to it, then wait for it to close. Failures come
// back as null, false or empty results, so callers must check them.
constexpr UINT kTrayMessage = 1025;
constexpr WPARAM kTrayIconId = 1012;

// Carries the query into the enumeration callback and the answer out. A null title or class_name
// matches anything, and found stays null without a match.
struct Search {
  DWORD pid;
  const char* title;
  const char* class_name;
  HWND found;
};

BOOL CALLBACK MatchWindow(HWND hwnd, LPARAM param) {
  Search* s = reinterpret_cast<Search*>(param);
  DWORD pid = 0;
  ::GetWindowThreadProcessId(hwnd, &pid);
  // Hidden windows are passed over, so a window that is created but not yet shown does not count
  // as having appeared.
  if (pid != s->pid || !::IsWindowVisible(hwnd)) return TRUE;
  char text[128] = "", name[64] = "";
  ::GetWindowTextA(hwnd, text, sizeof text);
  ::GetClassNameA(hwnd, name, sizeof name);
  if ((!s->title || lstrcmpA(text, s->title) == 0) && (!s->class_name || lstrcmpA(name, s->class_name) == 0)) {
    s->found = hwnd;
    return FALSE;
  }
  return TRUE;
}

HWND FindWindowOf(DWORD pid, const char* title, const char* class_name) {
  Search s{pid, title, class_name, nullptr};
  ::EnumWindows(MatchWindow, reinterpret_cast<LPARAM>(&s));
  // EnumWindows also returns FALSE when the callback stops it at a match, so the answer is read
  // from the record instead.
  return s.found;
}

// Posts a press and a release, then pumps for 80 ms so the target can handle this key before the
// next. The release's top two bits mark a key that was down and is now going up.
void Key(HWND target, WPARAM vk) {
  ::PostMessageA(target, WM_KEYDOWN, vk, 1);
  ::PostMessageA(target, WM_KEYUP, vk, 0xC0000001);
  probe::Pump(80);
}

std::string DistPath(const char* name) { return dist_dir + "\\" + name; }

}  // namespace

HWND WaitForBird(const program::Running& running, DWORD timeout_ms) {
  HWND found = nullptr;
  probe::WaitUntil([&] { return (found = FindWindowOf(running.id, "Windcourier", "Windcourier")) != nullptr; },
                   timeout_ms, 50);
  return found;
}

HWND StartProgram(program::Running* running) {
  if (!program::Start(program_path, out_dir, running)) return nullptr;
  // Null here means that no window showed within 30 seconds; the process itself may still be
  // running.
  return WaitForBird(*running, 30000);
}

HWND OpenTrayMenu(HWND bird) {
  // The process id comes from the window itself, so this also works for a restarted copy that has
  // no Running record.
  DWORD pid = 0;
  ::GetWindowThreadProcessId(bird, &pid);
  ::PostMessageA(bird, kTrayMessage, kTrayIconId, WM_RBUTTONDOWN);
  HWND menu = nullptr;
  probe::WaitUntil([&] { return (menu = FindWindowOf(pid, nullptr, "#32768")) != nullptr; }, 10000, 20);
  return menu;
}

bool ChooseMenuItem(HWND bird, int position, int sub_position) {
  HWND menu = OpenTrayMenu(bird);
  if (!menu) return false;
  // Let the menu's own loop start, then select from the first item on.
  probe::Pump(300);
  // Home puts the selection on the first item, so position counts Down presses from there.
  // Position 1 with sub_position 2 sends Home, Down, Right, Down, Down, Return, all to the top
  // menu's window.
  Key(menu, VK_HOME);
  for (int i = 0; i < position; ++i) Key(menu, VK_DOWN);
  if (sub_position >= 0) {
    Key(menu, VK_RIGHT);
    for (int i = 0; i < sub_position; ++i) Key(menu, VK_DOWN);
  }
  Key(menu, VK_RETURN);
  // True says only that the menu closed; the caller has to check the effect of the choice.
  return WaitForGone(menu, 5000);
}

HWND WaitForWindow(const program::Running& running, const char* title, const char* class_name, DWORD timeout_ms) {
  HWND found = nullptr;
  probe::WaitUntil([&] { return (found = FindWindowOf(running.id, title, class_name)) != nullptr; }, timeout_ms, 50);
  return found;
}

bool WaitForGone(HWND window, DWORD timeout_ms) {
  return probe::WaitUntil([&] { return !::IsWindow(window) || !::IsWindowVisible(window); }, timeout_ms, 20);
}

std::string MessageBoxText(HWND box) {
  // The message box's text is its static control with id 0xFFFF.
  HWND text = ::GetDlgItem(box, 0xFFFF);
  char buffer[512] = "";
  if (text) ::GetWindowTextA(text, buffer, sizeof buffer);
  return buffer;
}

bool PressButton(HWND window, const char* text) {
  for (HWND child = ::FindWindowExA(window, nullptr, "Button", nullptr); child;
       child = ::FindWindowExA(window, child, "Button", nullptr)) {
    char label[64] = "";
    ::GetWindowTextA(child, label, sizeof label);
    if (lstrcmpA(label, text) == 0) {
      ::PostMessageA(child, BM_CLICK, 0, 0);
      // The click is posted, not sent, so true comes back before the window has handled it.
      return true;
    }
  }
  return false;
}

std::string ReadDistFile(const char* name) { return ReadFileText(DistPath(name)); }

void RemoveDistFile(const char* name) { ::DeleteFileA(DistPath(name).c_str()); }

bool WriteFile(const std::string& path, const std::string& bytes) {
  FILE* f = std::fopen(path.c_str(), "wb");
  if (!f) return false;
  std::fwrite(bytes.data(), 1, bytes.size(), f);
  return std::fclose(f) == 0;
}

bool WaitForDistFile(const char* name, bool (*condition)(const std::string& bytes), DWORD timeout_ms) {
  // The file is read afresh at each poll, and condition also gets "" while the file is missing.
  return probe::WaitUntil([&] { return condition(ReadDistFile(name)); }, timeout_ms, 50);
}

bool WriteBuildSettings(const std::string& port, const char* feed_path, int poll_ms) {
  return WriteFeedSettings("https://127.0.0.1:" + port + feed_path, poll_ms);
}

bool WriteFeedSettings(const std::string& feed_address, int poll_ms, const std::string& more) {
  // Replaces the whole settings file. The inbox address keeps tray::port even when the feed is
  // elsewhere, and more starts on a line of its own.
  return WriteFile(DistPath("windcourier.ini"), "mail_feed_address = " + feed_address +
                                                    "\nmail_inbox_address = https://127.0.0.1:" + tray::port +
                                                    "/inbox\nhook_poll_interval_ms = " + std::to_string(poll_ms) +
                                                    "\n" + more);
}

TrayPicture TrayIconPicture() {
  HWND taskbar = ::FindWindowA("Shell_TrayWnd", nullptr);
  if (!taskbar) return TrayPicture::kUnknown;
  const RECT r = probe::WindowRect(taskbar);
  const probe::Screenshot shot = probe::CaptureScreen();
  int red = 0, orange = 0;
  for (int y = r.top; y < r.bottom && y < shot.height; ++y) {
    // Only the rightmost 48 columns of the taskbar are examined.
    for (int x = r.right - 48; x < r.right && x < shot.width; ++x) {
      if (x < 0 || y < 0) continue;
      const uint32_t p = shot.At(x, y);
      const int cr = (p >> 16) & 0xFF, cg = (p >> 8) & 0xFF, cb = p & 0xFF;
      // The green limits (below 90, above 110) keep a pixel from counting twice: 0xE02020 is red,
      // 0xFFA020 is orange.
      red += cr > 170 && cg < 90 && cb < 90;
      orange += cr > 200 && cg > 110 && cg < 200 && cb < 100;
    }
  }
  // A colour needs more than 20 pixels and a lead over the other, so a tie gives kUnknown.
  if (red > 20 && red > orange) return TrayPicture::kFailed;
  if (orange > 20 && orange > red) return TrayPicture::kLogged;
  return TrayPicture::kUnknown;
}

ProcessSeen FindProcess(const char* image_name) {
  using QueryProcess = NTSTATUS(WINAPI*)(HANDLE, PROCESSINFOCLASS, PVOID, ULONG, PULONG);
  const auto query = reinterpret_cast<QueryProcess>(
      reinterpret_cast<void*>(::GetProcAddress(::GetModuleHandleA("ntdll.dll"), "NtQueryInformationProcess")));
  HANDLE snapshot = ::CreateToolhelp32Snapshot(TH32CS_SNAPPROCESS, 0);
  ProcessSeen seen;
  if (!query || snapshot == INVALID_HANDLE_VALUE) return seen;
  std::string& line = seen.command_line;
  PROCESSENTRY32 entry{};
  entry.dwSize = sizeof entry;
  // A nonzero id ends the loop. It is set only once the command line has been read, so a match
  // that cannot be read is passed over for the next one.
  for (BOOL more = ::Process32First(snapshot, &entry); more && !seen.id; more = ::Process32Next(snapshot, &entry)) {
    if (lstrcmpiA(entry.szExeFile, image_name) != 0) continue;
    HANDLE process = ::OpenProcess(PROCESS_QUERY_INFORMATION | PROCESS_VM_READ, FALSE, entry.th32ProcessID);
    if (!process) continue;
    // The command line, from the process's own parameters block.
    PROCESS_BASIC_INFORMATION basic{};
    PEB peb{};
    RTL_USER_PROCESS_PARAMETERS parameters{};
    // Each read yields the address for the next: the basic information points to the PEB, and the
    // PEB to the parameters. The first failure ends the chain.
    if (query(process, ProcessBasicInformation, &basic, sizeof basic, nullptr) == 0 &&
        ::ReadProcessMemory(process, basic.PebBaseAddress, &peb, sizeof peb, nullptr) &&
        ::ReadProcessMemory(process, peb.ProcessParameters, &parameters, sizeof parameters, nullptr)) {
      // Length counts bytes, not characters: 20 bytes make a string of 10.
      std::wstring wide(parameters.CommandLine.Length / sizeof(wchar_t), L'\0');
      if (::ReadProcessMemory(process, parameters.CommandLine.Buffer, &wide[0], parameters.CommandLine.Length,
                              nullptr)) {
        for (wchar_t c : wide) line += c < 128 ? static_cast<char>(c) : '?';
        seen.id = entry.th32ProcessID;
      }
    }
    ::CloseHandle(process);
  }
  ::CloseHandle(snapshot);
  return seen;
}

bool ProcessEnded(DWORD id) {
  HANDLE process = ::OpenProcess(SYNCHRONIZE, FALSE, id);
  // An id that cannot be opened counts as ended. An ended process can still be opened while
  // someone holds a handle to it, so the zero-length wait below decides that case.
  if (!process) return true;
  const bool ended = ::WaitForSingleObject(process, 0) == WAIT_OBJECT_0;
  ::CloseHandle(process);
  return ended;
}

void SaveScreen(const char* name) { probe::SaveBmp(probe::CaptureScreen(), out_dir + "\\" + name + ".bmp"); }

}  // namespace tray
