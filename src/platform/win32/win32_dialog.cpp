// The program's modal dialogs on Windows: DialogBoxParamA on a resource of
// the program's own module, with a dialog procedure that hands init, close
// and command messages to the core's procedure and returns FALSE for all.
#include "platform/win32/win32_internal.h"

namespace {

// The core's procedure of the dialog now open; dialogs are modal and run on
// the main thread only.
platform::DialogProcedure current_procedure = nullptr;

// The control that had the focus when it was disabled (one dialog is open).
HWND focus_before_disabling = nullptr;

// The id of a dialog's one timer.
constexpr UINT_PTR kDialogTimerId = 1;

INT_PTR CALLBACK DialogFunction(HWND hwnd, UINT message, WPARAM wparam, LPARAM) {
  if (!current_procedure) return FALSE;
  const platform::WindowHandle dialog = win32::FromHwnd(hwnd);
  switch (message) {
    case WM_INITDIALOG:
      current_procedure(dialog, platform::DialogMessage::kInit, 0);
      break;
    case WM_CLOSE:
      current_procedure(dialog, platform::DialogMessage::kClose, 0);
      break;
    case WM_COMMAND:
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

}  // namespace

namespace platform {

// The program's dialogs are resources of its module, made from the same
// layouts (res/account_dialog.rc); the layout itself is not needed here.
void RunModalDialog(const DialogLayout& layout, WindowHandle owner, DialogProcedure procedure) {
  int resource_id = 0;
  switch (layout.which) {
    case ProgramDialog::kAccount:
      resource_id = win32::kAccountDialogResource;
      break;
  }
  const DialogProcedure outer = current_procedure;
  current_procedure = procedure;
  ::DialogBoxParamA(::GetModuleHandleA(nullptr), MAKEINTRESOURCEA(resource_id), win32::ToHwnd(owner), DialogFunction,
                    0);
  current_procedure = outer;
}

void EndDialogBox(WindowHandle dialog, int result) { ::EndDialog(win32::ToHwnd(dialog), result); }

void SetDialogItemText(WindowHandle dialog, int control_id, const char* text) {
  ::SetDlgItemTextA(win32::ToHwnd(dialog), control_id, text);
}

void GetDialogItemText(WindowHandle dialog, int control_id, char* buffer, int size) {
  buffer[0] = '\0';
  ::GetDlgItemTextA(win32::ToHwnd(dialog), control_id, buffer, size);
  buffer[size - 1] = '\0';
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
    if (::GetFocus() == hwnd) ::SendMessageA(hwnd, WM_NEXTDLGCTL, reinterpret_cast<WPARAM>(control), TRUE);
  }
}

// The dialog's own timer: its WM_TIMER arrives through DialogBox's loop.
void StartDialogTimer(WindowHandle dialog, uint32_t interval_ms) {
  ::SetTimer(win32::ToHwnd(dialog), kDialogTimerId, interval_ms, nullptr);
}

void StopDialogTimer(WindowHandle dialog) { ::KillTimer(win32::ToHwnd(dialog), kDialogTimerId); }

void SetDialogLabelText(WindowHandle dialog, const char* text) {
  // The label is the first static control in resource (creation) order.
  for (HWND child = ::GetWindow(win32::ToHwnd(dialog), GW_CHILD); child; child = ::GetWindow(child, GW_HWNDNEXT)) {
    char class_name[16] = {};
    ::GetClassNameA(child, class_name, sizeof class_name);
    if (::lstrcmpiA(class_name, "Static") == 0) {
      ::SetWindowTextA(child, text);
      return;
    }
  }
}

}  // namespace platform
