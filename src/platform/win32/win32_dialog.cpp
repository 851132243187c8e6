// The program's modal dialogs on Windows: DialogBoxParamW on a resource of
// the program's own module, with a dialog procedure that hands init, close
// and command messages to the core's procedure and returns FALSE for all.
// The dialog is a Unicode window: its texts go in and out as UTF-16, held as
// UTF-8 by the core, so every character typed is kept. Its caption is the
// layout's, which may name the configured server, not the resource's. Also
// what every modal loop of the program shares (ModalLoop).
#include <algorithm>
#include <cstring>

#include "common/dialog_placement.h"
#include "platform/win32/win32_internal.h"

namespace {

// The modal loops now open, and the pass they run (main thread only).
int open_modal_loops = 0;
void (*modal_pass)() = nullptr;
UINT modal_pass_ms = 40;
// The window of another program to give the activation back to. A menu's
// choice may open a dialog before the system has carried out the menu's
// return of the activation (meanwhile no window or the bird's is in front):
// neither is taken for it, so that window is still the one the dialog
// returns to.
HWND return_to = nullptr;

bool OfThisProcess(HWND hwnd) {
  DWORD process = 0;
  ::GetWindowThreadProcessId(hwnd, &process);
  return process == ::GetCurrentProcessId();
}

// The host window's timer that runs the pass inside the modal loops.
constexpr UINT_PTR kModalPassTimerId = 2;

void CALLBACK ModalPassTimer(HWND, UINT, UINT_PTR, DWORD) {
  if (modal_pass) modal_pass();
}

// The thread's dialogs and message boxes are of the system's dialog class;
// while a box is open over the dialog, only the box is enabled.
BOOL CALLBACK FindEnabledDialog(HWND hwnd, LPARAM found) {
  wchar_t class_name[8] = {};
  ::GetClassNameW(hwnd, class_name, 8);
  if (::lstrcmpW(class_name, L"#32770") != 0 || !::IsWindowVisible(hwnd) || !::IsWindowEnabled(hwnd)) return TRUE;
  *reinterpret_cast<HWND*>(found) = hwnd;
  return FALSE;
}

// Centred on the work area of the pointer's monitor, inside it, and beside
// the bird's window rather than under it.
void PlaceOnPointersMonitor(HWND dialog) {
  POINT pointer{0, 0};
  ::GetCursorPos(&pointer);
  MONITORINFO monitor{};
  monitor.cbSize = sizeof monitor;
  RECT box{};
  if (!::GetMonitorInfoW(::MonitorFromPoint(pointer, MONITOR_DEFAULTTONEAREST), &monitor) ||
      !::GetWindowRect(dialog, &box))
    return;
  RECT bird{0, 0, 0, 0};
  if (win32::host_hwnd && ::IsWindowVisible(win32::host_hwnd)) ::GetWindowRect(win32::host_hwnd, &bird);
  const RECT& work = monitor.rcWork;
  const BoxOrigin at = PlaceDialogBox({work.left, work.top, work.right, work.bottom}, box.right - box.left,
                                      box.bottom - box.top, {bird.left, bird.top, bird.right, bird.bottom});
  ::SetWindowPos(dialog, nullptr, at.x, at.y, 0, 0, SWP_NOSIZE | SWP_NOZORDER | SWP_NOACTIVATE);
}

// The core's procedure of the dialog now open; dialogs are modal and run on
// the main thread only.
platform::DialogProcedure current_procedure = nullptr;
const char* current_caption = nullptr;

// The control that had the focus when it was disabled (one dialog is open).
HWND focus_before_disabling = nullptr;

// The id of a dialog's one timer.
constexpr UINT_PTR kDialogTimerId = 1;

bool IsChoiceList(HWND control) {
  wchar_t class_name[16] = {};
  return control && ::GetClassNameW(control, class_name, 16) > 0 && ::lstrcmpiW(class_name, L"ComboBox") == 0;
}

INT_PTR CALLBACK DialogFunction(HWND hwnd, UINT message, WPARAM wparam, LPARAM lparam) {
  if (!current_procedure) return FALSE;
  const platform::WindowHandle dialog = win32::FromHwnd(hwnd);
  switch (message) {
    case WM_INITDIALOG:
      if (current_caption) ::SetWindowTextW(hwnd, win32::WideOf(current_caption).c_str());
      current_procedure(dialog, platform::DialogMessage::kInit, 0);
      PlaceOnPointersMonitor(hwnd);
      break;
    case WM_CLOSE:
      current_procedure(dialog, platform::DialogMessage::kClose, 0);
      break;
    case WM_COMMAND:
      // Of a choice list's notifications only the user's choice is a command.
      if (IsChoiceList(reinterpret_cast<HWND>(lparam)) && HIWORD(wparam) != CBN_SELCHANGE) break;
      current_procedure(dialog, platform::DialogMessage::kCommand, LOWORD(wparam));
      break;
    case WM_TIMER:
      if (wparam == kDialogTimerId) current_procedure(dialog, platform::DialogMessage::kTimer, 0);
      break;
    default:
      break;
  }
  return FALSE;
}

// A longer text than the layout planned for (another mail domain) widens
// the label, and the dialog with it, rather than being cut off.
void WidenToText(HWND dialog, HWND label) {
  const int length = ::GetWindowTextLengthW(label);
  std::wstring text(static_cast<size_t>(length) + 1, L'\0');
  text.resize(static_cast<size_t>(::GetWindowTextW(label, text.data(), length + 1)));
  const HDC dc = ::GetDC(label);
  const HGDIOBJ old_font = ::SelectObject(dc, reinterpret_cast<HGDIOBJ>(::SendMessageW(label, WM_GETFONT, 0, 0)));
  SIZE extent{};
  ::GetTextExtentPoint32W(dc, text.c_str(), static_cast<int>(text.size()), &extent);
  ::SelectObject(dc, old_font);
  ::ReleaseDC(label, dc);
  RECT box{};
  ::GetWindowRect(label, &box);
  ::MapWindowPoints(nullptr, dialog, reinterpret_cast<POINT*>(&box), 2);
  const int needed = extent.cx + 2;
  if (needed <= box.right - box.left) return;
  ::SetWindowPos(label, nullptr, 0, 0, needed, box.bottom - box.top, SWP_NOMOVE | SWP_NOZORDER | SWP_NOACTIVATE);
  RECT client{};
  ::GetClientRect(dialog, &client);
  const int right = box.left + needed + 4;
  if (right <= client.right) return;
  RECT frame{};
  ::GetWindowRect(dialog, &frame);
  ::SetWindowPos(dialog, nullptr, 0, 0, frame.right - frame.left + right - client.right, frame.bottom - frame.top,
                 SWP_NOMOVE | SWP_NOZORDER | SWP_NOACTIVATE);
}

}  // namespace

namespace win32 {

ModalLoop::ModalLoop() {
  const HWND front = ::GetForegroundWindow();
  if (front && !OfThisProcess(front)) return_to = front;
  if (open_modal_loops++ == 0 && host_hwnd)
    ::SetTimer(host_hwnd, kModalPassTimerId, modal_pass_ms, ModalPassTimer);
}

ModalLoop::~ModalLoop() {
  if (--open_modal_loops != 0) return;
  if (host_hwnd) ::KillTimer(host_hwnd, kModalPassTimerId);
  if (return_to && ::IsWindow(return_to) && ::GetForegroundWindow() != return_to) ::SetForegroundWindow(return_to);
}

}  // namespace win32

namespace platform {

void RunDuringModalLoops(void (*pass)(), uint32_t interval_ms) {
  modal_pass = pass;
  modal_pass_ms = interval_ms > 0 ? interval_ms : 1;
}

bool BringOpenModalForward() {
  if (open_modal_loops == 0) return false;
  HWND open = nullptr;
  ::EnumThreadWindows(::GetCurrentThreadId(), FindEnabledDialog, reinterpret_cast<LPARAM>(&open));
  if (open) ::SetForegroundWindow(open);
  return true;
}

// The program's dialogs are resources of its module, made from the same
// layouts (res/account_dialog.rc); the layout itself is not needed here.
void RunModalDialog(const DialogLayout& layout, WindowHandle owner, DialogProcedure procedure) {
  int resource_id = 0;
  switch (layout.which) {
    case ProgramDialog::kAccount:
      resource_id = win32::kAccountDialogResource;
      break;
  }
  const win32::ModalLoop modal;
  const DialogProcedure outer = current_procedure;
  const char* outer_caption = current_caption;
  current_procedure = procedure;
  current_caption = layout.caption;
  ::DialogBoxParamW(::GetModuleHandleW(nullptr), MAKEINTRESOURCEW(resource_id), win32::ToHwnd(owner), DialogFunction,
                    0);
  current_procedure = outer;
  current_caption = outer_caption;
}

void EndDialogBox(WindowHandle dialog, int result) { ::EndDialog(win32::ToHwnd(dialog), result); }

void SetDialogItemText(WindowHandle dialog, int control_id, const char* text) {
  ::SetDlgItemTextW(win32::ToHwnd(dialog), control_id, win32::WideOf(text).c_str());
}

// The text may hold a password: both copies made on the way are wiped.
void GetDialogItemText(WindowHandle dialog, int control_id, char* buffer, int size) {
  buffer[0] = '\0';
  const HWND hwnd = win32::ToHwnd(dialog);
  std::wstring wide(static_cast<size_t>(::GetWindowTextLengthW(::GetDlgItem(hwnd, control_id))) + 1, L'\0');
  const UINT length = ::GetDlgItemTextW(hwnd, control_id, wide.data(), static_cast<int>(wide.size()));
  wide.resize(length);
  std::string text = win32::Utf8Of(wide);
  size_t n = std::min(text.size(), static_cast<size_t>(size - 1));
  // Never end inside a character: back up to the start of a UTF-8 sequence.
  if (n < text.size())
    while (n > 0 && (static_cast<unsigned char>(text[n]) & 0xC0) == 0x80) --n;
  std::memcpy(buffer, text.data(), n);
  buffer[n] = '\0';
  ::SecureZeroMemory(wide.data(), wide.size() * sizeof(wchar_t));
  ::SecureZeroMemory(text.data(), text.size());
}

void EnableDialogItem(WindowHandle dialog, int control_id, bool enabled) {
  HWND hwnd = win32::ToHwnd(dialog);
  HWND control = ::GetDlgItem(hwnd, control_id);
  if (!control) return;
  if (!enabled && ::GetFocus() == control) {
    // A disabled control must not keep the focus: the dialog holds it meanwhile.
    focus_before_disabling = control;
    ::SetFocus(hwnd);
  }
  ::EnableWindow(control, enabled ? TRUE : FALSE);
  if (enabled && focus_before_disabling == control) {
    focus_before_disabling = nullptr;
    if (::GetFocus() == hwnd) ::SendMessageW(hwnd, WM_NEXTDLGCTL, reinterpret_cast<WPARAM>(control), TRUE);
  }
}

void SetDialogChoiceItems(WindowHandle dialog, int control_id, const std::vector<std::string>& items) {
  const HWND choice = ::GetDlgItem(win32::ToHwnd(dialog), control_id);
  if (!choice) return;
  ::SendMessageW(choice, CB_RESETCONTENT, 0, 0);
  for (const std::string& item : items)
    ::SendMessageW(choice, CB_ADDSTRING, 0, reinterpret_cast<LPARAM>(win32::WideOf(item).c_str()));
}

// CB_SETCURSEL sends no CBN_SELCHANGE: the procedure hears nothing.
void SetDialogChoice(WindowHandle dialog, int control_id, int index) {
  ::SendDlgItemMessageW(win32::ToHwnd(dialog), control_id, CB_SETCURSEL, static_cast<WPARAM>(index), 0);
}

int DialogChoice(WindowHandle dialog, int control_id) {
  const LRESULT chosen = ::SendDlgItemMessageW(win32::ToHwnd(dialog), control_id, CB_GETCURSEL, 0, 0);
  return chosen == CB_ERR ? -1 : static_cast<int>(chosen);
}

// The dialog's own timer: its WM_TIMER arrives through DialogBox's loop.
void StartDialogTimer(WindowHandle dialog, uint32_t interval_ms) {
  ::SetTimer(win32::ToHwnd(dialog), kDialogTimerId, interval_ms, nullptr);
}

void StopDialogTimer(WindowHandle dialog) { ::KillTimer(win32::ToHwnd(dialog), kDialogTimerId); }

void SetDialogLabelText(WindowHandle dialog, const char* text) {
  // The label is the first static control in resource (creation) order.
  for (HWND child = ::GetWindow(win32::ToHwnd(dialog), GW_CHILD); child; child = ::GetWindow(child, GW_HWNDNEXT)) {
    wchar_t class_name[16] = {};
    ::GetClassNameW(child, class_name, 16);
    if (::lstrcmpiW(class_name, L"Static") == 0) {
      ::SetWindowTextW(child, win32::WideOf(text).c_str());
      WidenToText(win32::ToHwnd(dialog), child);
      return;
    }
  }
}

// Valid UTF-8 is kept: a code-page text of letters beyond ASCII is
// practically never valid UTF-8 as well.
std::string DialogTextAsUtf8(const std::string& stored) {
  const int size = static_cast<int>(stored.size());
  if (size == 0 || ::MultiByteToWideChar(CP_UTF8, MB_ERR_INVALID_CHARS, stored.data(), size, nullptr, 0) > 0)
    return stored;
  std::wstring wide(static_cast<size_t>(::MultiByteToWideChar(CP_ACP, 0, stored.data(), size, nullptr, 0)), L'\0');
  ::MultiByteToWideChar(CP_ACP, 0, stored.data(), size, wide.data(), static_cast<int>(wide.size()));
  std::string text = win32::Utf8Of(wide);
  ::SecureZeroMemory(wide.data(), wide.size() * sizeof(wchar_t));
  return text;
}

}  // namespace platform
