// Control side of the simulator's popup menu, autorun value and modal dialog:
// tests script the user's choices here and read back what was shown.
#pragma once

#include <cstdint>
#include <map>
#include <set>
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
// control (a command; a disabled one is pressed in vain), close the dialog,
// wait while the dialog's timer fires (control_id ticks of it in real time,
// or with 0 until the timer stops; at most a minute either way; with the
// timer stopped, control_id ticks of the modal loop's pass), take a
// snapshot of the dialog (DialogSnapshots), let the dialog's modal loop
// take the host window's queued messages (the user's clicks on the tray
// icon, a menu choice reported later), as a system's modal loop does, or
// choose the item whose text is text in a choice list (a command, unless
// the list is disabled or has no such item).
struct DialogStep {
  enum class Kind { kType, kCommand, kClose, kWait, kSnapshot, kDispatch, kChoose } kind;
  int control_id;
  std::string text;
};
// A choice list: its items and the chosen one's index (-1: none).
struct DialogChoiceList {
  std::vector<std::string> items;
  int chosen = -1;
};
// What a kSnapshot step saw: the control texts, the disabled controls, the
// frame loop's passes published so far and the choice lists.
struct DialogSnapshot {
  std::map<int, std::string> texts;
  std::set<int> disabled;
  uint32_t passes;
  std::map<int, DialogChoiceList> choices;
};
// The snapshots of the last dialog, in order.
std::vector<DialogSnapshot> DialogSnapshots();
// The steps the next dialog replays after its init; when they run out with
// the dialog still open, it is closed.
void ScriptDialog(const std::vector<DialogStep>& steps);
// The control texts of the last dialog as it ended (the domain label under -1).
std::map<int, std::string> LastDialogTexts();
// The choice lists of the last dialog as it ended.
std::map<int, DialogChoiceList> LastDialogChoices();
// The window id of the last dialog (the owner of its message boxes).
int LastDialogId();

// Whether platform::OpenWebPage finds a browser (it does until told not to,
// and again after ResetChoices).
void SetBrowserAvailable(bool available);
bool BrowserAvailable();

// The path platform::ProgramPath gives (empty until set).
void SetProgramPath(const std::string& path);
// Whether another copy holds the one-copy lock, so TakeProgramLock fails.
void SetProgramLockHeldElsewhere(bool held);

// Back to no menus, no autorun value, writable, no scripts, the one-copy lock
// free.
void ResetChoices();

}  // namespace sim
