// The tray icon's popup menus on Windows: the main menu and its "Mascot
// Size" submenu, emptied and refilled before each display, shown at the
// pointer with the chosen command returned. Labels are the core's UTF-8,
// given to the menus as UTF-16.
#include "platform/win32/win32_internal.h"

namespace {

HMENU Hmenu = nullptr;
HMENU Hsubmenu = nullptr;

// Removing the submenu's entry does not destroy the submenu.
void Empty(HMENU menu) {
  while (::GetMenuItemCount(menu) > 0) ::RemoveMenu(menu, 0, MF_BYPOSITION);
}

void Append(HMENU menu, const platform::MenuEntry& entry) {
  if (entry.kind == platform::MenuEntry::Kind::kSeparator) {
    ::AppendMenuW(menu, MF_SEPARATOR, 0, nullptr);
  } else {
    ::AppendMenuW(menu, entry.checked ? MF_CHECKED : MF_STRING, static_cast<UINT_PTR>(entry.id),
                  win32::WideOf(entry.label).c_str());
  }
}

}  // namespace

namespace platform {

void CreatePopupMenus() {
  if (!Hmenu) Hmenu = ::CreatePopupMenu();
  if (!Hsubmenu) Hsubmenu = ::CreatePopupMenu();
}

void FillPopupMenus(const std::vector<MenuEntry>& main_menu, const std::vector<MenuEntry>& submenu) {
  CreatePopupMenus();
  Empty(Hmenu);
  Empty(Hsubmenu);
  for (const MenuEntry& entry : main_menu) {
    if (entry.kind != MenuEntry::Kind::kSubmenu) {
      Append(Hmenu, entry);
      continue;
    }
    ::InsertMenuW(Hmenu, static_cast<UINT>(-1), MF_BYPOSITION | MF_POPUP, reinterpret_cast<UINT_PTR>(Hsubmenu),
                  win32::WideOf(entry.label).c_str());
    for (const MenuEntry& item : submenu) Append(Hsubmenu, item);
  }
}

// A tray menu closes when the user clicks elsewhere only if its owner is the
// foreground window while it is tracked, and the message posted after it
// lets it close properly; the window in front before gets the activation
// back when the menu is gone (ModalLoop).
int TrackPopupMenuAtPointer(WindowHandle owner) {
  const win32::ModalLoop modal;
  const HWND hwnd = win32::ToHwnd(owner);
  POINT pointer{0, 0};
  ::GetCursorPos(&pointer);
  ::SetForegroundWindow(hwnd);
  const int command = static_cast<int>(
      ::TrackPopupMenu(Hmenu, TPM_RETURNCMD | TPM_NONOTIFY, pointer.x, pointer.y, 0, hwnd, nullptr));
  ::PostMessageW(hwnd, WM_NULL, 0, 0);
  return command;
}

// Windows tracks every menu here.
int RunPopupMenuAtPointer(WindowHandle owner) { return TrackPopupMenuAtPointer(owner); }

}  // namespace platform
