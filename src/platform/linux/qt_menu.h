// Inside the Linux backend: the tray icon's popup menu as a QMenu with its
// "Mascot Size" submenu, refilled from the core's entries before each show.
// UI thread only.
#pragma once

#include <vector>

#include "platform/platform.h"

class QMenu;

namespace qt_menu {

// Empties both menus and refills them; the kSubmenu entry opens submenu.
void Fill(const std::vector<platform::MenuEntry>& main_menu, const std::vector<platform::MenuEntry>& submenu);
// Runs the menu at the pointer until the user chooses or dismisses it; the
// chosen item's command id, 0 when dismissed.
int RunAtPointer();
// The menu itself, for a tray host that draws it; a choice made there goes
// to on_chosen (never during RunAtPointer).
QMenu* Menu();
void SetChosenHandler(void (*on_chosen)(int command));

}  // namespace qt_menu
