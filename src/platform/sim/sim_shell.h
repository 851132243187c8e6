// Control side of the simulator's popup menu, autorun value and modal dialog:
// tests script the user's choices here and read back what was shown.
#pragma once

#include <map>
#include <string>
#include <vector>

#include "platform/platform.h"

namespace sim {

// The menus as last filled (empty before the first fill).
std::vector<platform::MenuEntry> MainMenu();
std::vector<platform::MenuEntry> Submenu();
// The ids the next displays of the menu return, in order; 0 once used up.
void ScriptMenuChoices(const std::vector<int>& ids);

// Whether writing the autorun value succeeds (it does unless refused).
void SetAutorunWritable(bool writable);
// The stored autorun value; empty when there is none.
std::string AutorunValue();

// One step of the user in a modal dialog: type text into a control, press a
// control (a command), or close the dialog.
struct DialogStep {
  enum class Kind { kType, kCommand, kClose } kind;
  int control_id;
  std::string text;
};
// The steps the next dialog replays after its init; when they run out with
// the dialog still open, it is closed.
void ScriptDialog(const std::vector<DialogStep>& steps);
// The control texts of the last dialog as it ended (the domain label under -1).
std::map<int, std::string> LastDialogTexts();
// The window id of the last dialog (the owner of its message boxes).
int LastDialogId();

// Back to no menus, no autorun value, writable, no scripts.
void ResetShell();

}  // namespace sim
