// The tray icon's popup menu: its items built from the current settings, the
// tray callback that shows it, and what each of its commands does.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "platform/platform.h"

// Command ids of the menu items; 0 is a dismissed menu.
enum MenuCommand : int {
  kCmdExit = 1013,
  kCmdTakeOff = 1014,
  kCmdAbout = 1015,
  kCmdSizeBig = 1016,
  kCmdSizeNormal = 1017,
  kCmdSizeSmall = 1018,
  kCmdAccount = 1019,
  kCmdOpenInbox = 1020,
  kCmdAutorun = 1021,
  kCmdNotifySound = 1022,
  kCmdNotifyInsertions = 1023,
  kCmdOpenPortal = 1024,
  // Stepping aside for an hour, and its end.
  kCmdHideForAnHour = 1031,
  kCmdShowNow = 1032,
};

constexpr const char* kCreditsTitle = "Windcourier [Credits]";
// The About box's text: the version, the credits and the project's address
// (none when it has none).
std::string CreditsText();
// Start at log-on is the user's own entry, which needs no administrator: a
// refusal is told as such, with where to read why.
constexpr const char* kAutorunPermissionText =
    "Windcourier could not set itself to start when you log on: its start-up entry could not be written.\n"
    "With log = 1 in windcourier.ini the log says why.";
constexpr const char* kAutorunPermissionTitle = "Windcourier [permission error]";

// The two menus as they are to be shown now: the main menu (with the entry
// of the "Mascot Size" submenu) and the submenu, with the current check marks.
struct PopupMenuItems {
  std::vector<platform::MenuEntry> main_menu;
  std::vector<platform::MenuEntry> submenu;
};
PopupMenuItems BuildPopupMenu();

// Creates the two menus and fills them (the host window's creation).
void CreateTrayMenus();
// Refills the menus from the current settings.
void UpdatePopupMenu();
// The tray icon's callback: everything the pointer does on the icon brings
// the bird's window to the front, without taking the keyboard focus; a
// right-button press shows the menu and carries out the chosen command (at
// once, or when the backend reports it), or, while a menu, box or dialog of
// the program is open, brings that one forward instead.
void OnTrayIcon(platform::TrayClick click);
// A right-button press on the bird: it flees as before, and the same menu
// shows at the pointer, its choice carried out.
void OnBirdRightButton();
// Carries out a menu command; unknown ids and 0 do nothing. About and the
// account dialog open only while no other box or dialog is open (the open
// one comes forward).
void RunMenuCommand(int command);
// A command the backend reports after the menu was shown (the menu_command
// handler): carried out, then the menus are refilled, since the backend's
// tray host may show them again without asking.
void OnMenuCommand(int command);

// The Run value that starts the program at logon: its path in quotes, so
// that a path with spaces cannot be read as a different program.
std::string AutorunCommand(const char* program_path);
