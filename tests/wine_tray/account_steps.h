// The account dialog as the user drives it: open it from the tray menu,
// fill its edits, press its buttons and read what it answers.
#pragma once

#include <windows.h>

#include <string>

#include "../wine/program.h"

namespace tray {

constexpr int kIdUsername = 1007;
constexpr int kIdPassword = 1008;

// Opens "Set Mail Account" and waits for the dialog; null when it did not show.
HWND OpenAccountDialog(HWND bird, const program::Running& running);
// The edits' texts, as UTF-8.
void SetEditText(HWND dialog, int id, const std::string& text);
std::string EditText(HWND dialog, int id);
// Presses "verify" and returns the text of the message box that answers
// (closing it); "" when none came.
std::string Verify(HWND dialog, const program::Running& running);
// Stores the account through the dialog (OK) and waits for it to close.
bool StoreAccount(HWND bird, const program::Running& running, const std::string& user, const std::string& password);

}  // namespace tray
