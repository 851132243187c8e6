// Driving the account dialog from outside the program.
#include "account_steps.h"

#include "../wine/probe.h"
#include "tray_probe.h"

namespace tray {

HWND OpenAccountDialog(HWND bird, const program::Running& running) {
  // "#32770" is the window class of every standard dialog, message boxes included, so the caption
  // is what tells this window from the others.
  if (!ChooseMenuItem(bird, kSetAccount)) return nullptr;
  return WaitForWindow(running, "GMail Account", "#32770", 10000);
}

void SetEditText(HWND dialog, int id, const std::string& text) {
  ::SendMessageA(::GetDlgItem(dialog, id), WM_SETTEXT, 0, reinterpret_cast<LPARAM>(text.c_str()));
}

std::string EditText(HWND dialog, int id) {
  // WM_GETTEXT copies at most 511 characters and a terminator, so longer text is cut. The empty
  // start value is what comes back when the control does not exist.
  char text[512] = "";
  ::SendMessageA(::GetDlgItem(dialog, id), WM_GETTEXT, sizeof text, reinterpret_cast<LPARAM>(text));
  return text;
}

std::string Verify(HWND dialog, const program::Running& running) {
  if (!PressButton(dialog, "verify")) return "";
  // The check may take the whole mail wait (9 s) before it answers.
  HWND box = WaitForWindow(running, "GMail authentication", "#32770", 20000);
  if (!box) return "";
  // The text is read before OK is pressed, since the press destroys the box.
  const std::string text = MessageBoxText(box);
  PressButton(box, "OK");
  WaitForGone(box, 5000);
  return text;
}

bool StoreAccount(HWND bird, const program::Running& running, const std::string& user, const std::string& password) {
  HWND dialog = OpenAccountDialog(bird, running);
  if (!dialog) return false;
  SetEditText(dialog, kIdUsername, user);
  SetEditText(dialog, kIdPassword, password);
  PressButton(dialog, "OK");
  // A press that had no effect shows up here, as a dialog still open after 10 s.
  return WaitForGone(dialog, 10000);
}

}  // namespace tray
