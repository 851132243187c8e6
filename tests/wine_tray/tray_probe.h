// What the tray driver does as a user would: the tray icon's messages to the
// bird's window, keys in the popup menu, windows that the program shows, and
// the files it writes beside itself. Every wait is bounded.
#pragma once

#include <windows.h>

#include <string>

#include "../wine/program.h"

namespace tray {

// Selectable positions of the menu with a portal configured, top to bottom
// (separators are skipped).
enum MenuPosition {
  kTakeOff = 0,
  kHideForAnHour = 1,  // "Show now" while the hour runs
  kMascotSize = 2,
  kPlayNotifySound = 3,
  kOpenInbox = 4,
  kSetAccount = 5,
  kOpenPortal = 6,
  kNotifyInsertions = 7,
  kAutorun = 8,
  kAbout = 9,
  kExit = 10,
};

// Starts the program with its settings and account files as given ("" for
// none) and waits for its window; null when it did not appear.
HWND StartProgram(program::Running* running);
// The program's window of this process, once it shows; null after timeout_ms.
HWND WaitForBird(const program::Running& running, DWORD timeout_ms);

// Sends the tray icon's right-button press to the bird's window and waits
// for the popup menu; the menu window or null.
HWND OpenTrayMenu(HWND bird);
// Opens the menu and chooses the item at position (in the "Mascot Size"
// submenu: sub_position 0 big, 1 normal, 2 small); false when the menu did
// not open or did not close.
bool ChooseMenuItem(HWND bird, int position, int sub_position = -1);

// A visible top-level window of the process with this title (and class, when
// given); null after timeout_ms.
HWND WaitForWindow(const program::Running& running, const char* title, const char* class_name, DWORD timeout_ms);
// Waits for the window to go away.
bool WaitForGone(HWND window, DWORD timeout_ms);
// The text of a message box (its static text).
std::string MessageBoxText(HWND box);
// Presses the window's first push button with this text.
bool PressButton(HWND window, const char* text);

// A file beside the program: its bytes ("" when missing).
std::string ReadDistFile(const char* name);
void RemoveDistFile(const char* name);
bool WriteFile(const std::string& path, const std::string& bytes);
// Waits until the file beside the program satisfies the condition.
bool WaitForDistFile(const char* name, bool (*condition)(const std::string& bytes), DWORD timeout_ms);

// Writes the program's settings of the build: the mail feed on the test
// server listening at port (path "/mail/feed/atom" unless given) and the
// inbox address on the trusted test server; polling cycles poll_ms apart.
bool WriteBuildSettings(const std::string& port, const char* feed_path = "/mail/feed/atom", int poll_ms = 3000);
// The same with any mail feed address, and more settings lines after.
bool WriteFeedSettings(const std::string& feed_address, int poll_ms = 3000, const std::string& more = "");

// The tray icon's picture in the taskbar: red (icon 102, no contact) or
// orange (icon 101, logged); kUnknown when neither shows.
enum class TrayPicture { kUnknown, kFailed, kLogged };
TrayPicture TrayIconPicture();

// A running process whose image is named image_name: its id (0 when there
// is none) and its command line.
struct ProcessSeen {
  DWORD id = 0;
  std::string command_line;
};
ProcessSeen FindProcess(const char* image_name);
// Whether the process with this id has ended.
bool ProcessEnded(DWORD id);

// Saves the screen as <out>/<name>.bmp.
void SaveScreen(const char* name);

}  // namespace tray
