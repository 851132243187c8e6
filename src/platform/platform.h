// The one door from the portable core to the operating system. Every facility
// the core needs is a plain free function here; exactly one backend folder
// (win32/, linux/, sim/) implements them and the build links that one.
// Handles cross as opaque values, never as OS types. Coordinates are the
// system's: pixels of the primary screen, origin top-left, y growing down.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

namespace platform {

// An opaque window: an HWND on Windows, a synthetic id in the simulator.
struct WindowTag;
using WindowHandle = WindowTag*;

struct Rect {
  int left, top, right, bottom;
};

struct Point {
  int x, y;
};

// ---- Desktop queries ------------------------------------------------------

// The window the user is working in, or null.
WindowHandle ForegroundWindow();
// A top-level window with this class name and, when title is non-null, this
// title; null when there is none (the taskbar is class "Shell_TrayWnd").
WindowHandle FindTopLevelWindow(const char* class_name, const char* title);
// Whether the handle names an existing window.
bool WindowExists(WindowHandle window);
// Whether the window is shown.
bool WindowVisible(WindowHandle window);
// The window's parent: null for a top-level window, the owner of an owned pop-up.
WindowHandle ParentWindow(WindowHandle window);
// The window's outer rectangle in screen coordinates; false when it cannot be read.
bool WindowRectangle(WindowHandle window, Rect* out);
// The point (0, 0) of the window's client area in the client coordinates of
// parent (screen coordinates when parent is null). False when the mapping
// fails, and also when the mapped offset is exactly (0, 0), as the system's
// zero result is indistinguishable from failure.
bool MapClientOrigin(WindowHandle window, WindowHandle parent, Point* out);
// The primary screen's size in pixels: the desktop window's right and bottom edges.
void PrimaryScreenSize(int* width, int* height);

// ---- Dialogs and message boxes -------------------------------------------

enum class MessageIcon { kInformation, kWarning, kError };

// A modal message box with an OK button; owner may be null (no owner window).
// Returns when the user has closed it.
void ShowMessageBox(WindowHandle owner, const char* text, const char* title, MessageIcon icon);

// ---- The bird's host window and the frame loop ----------------------------

// The core's handlers of the host window's messages; a null entry ignores it.
struct HostWindowHandlers {
  void (*created)();                       // the window is being created
  void (*resized)(int width, int height);  // the client area's new size
  void (*paint)();                         // repaint: one frame, then PresentSurface
  void (*pointer_moved)();                 // the pointer moved over a drawn pixel
  void (*right_button_down)();
  void (*left_button_down)();
  void (*close)();                         // the window is asked to close or destroyed
  void (*tray_icon)(uint32_t icon_id, uint32_t mouse_message);  // message 1025 from the tray icon
  void (*shell_restarted)();  // the taskbar was made anew (the shell restarted): its icons are gone
};

// Registers the host window class (icons 101, arrow cursor) whose messages go
// to handlers; false when the system refuses it.
bool RegisterHostWindowClass(const char* class_name, const HostWindowHandlers& handlers);
// Creates the visible, frameless, colour-keyed tool window (no taskbar button)
// at (0, 0); null on failure. The first size message is handled inside the call.
WindowHandle CreateHostWindow(const char* class_name, const char* title, int width, int height);
// Makes exactly black pixels of the window transparent and click-through; fatal on failure.
void SetBlackColourKey(WindowHandle window);
// Moves the window's top-left corner to (x, y), into the top-most band, without resizing.
void PlaceHostWindow(WindowHandle window, int x, int y, int width, int height);
// Repaints the whole window at once: the paint handler has run when this returns.
void RepaintHostWindow(WindowHandle window);
// Dispatches every queued message of the calling thread; false once the quit
// message has been taken (the loop must end).
bool DrainMessages();
// Queues the quit message that ends the frame loop.
void PostQuit();
// Asks the frame loop to hold the next frame for ms milliseconds while it
// still answers messages (the parked bird's slow frames); the simulator just
// lets the time pass.
void HoldNextFrame(uint32_t ms);
// The hold asked for since the last call (0 for none), which is then cleared.
uint32_t TakeFrameHold();
// Returns when the monotonic clock reaches due_us or a message is queued, whichever is first.
void WaitForMessagesUntil(uint64_t due_us);
// A monotonic clock in microseconds with sub-millisecond resolution.
uint64_t MonotonicMicroseconds();
// Unbinds and deletes the surface's OpenGL context; nothing when there is none.
void ReleaseSurfaceContext();
// Makes path the working directory; false when it is refused (the old one stays).
bool SetWorkingDirectory(const char* path);
// Shows the number of frames drawn so far and the processor time the process
// has used (window properties "WcFrames" and "WcCpuMs") to observers outside
// the process; a test hook.
void PublishFrameStatistics(WindowHandle window, uint32_t frames);

// ---- Opening pages ---------------------------------------------------------

// Shows the web page at address in the user's default browser; failures are ignored.
void OpenWebPage(const char* address);

// ---- Processes and threads -------------------------------------------------

// An opaque running child program.
struct ProcessTag;
using ProcessHandle = ProcessTag*;

// Starts the program at the full path program (never searched for) with the
// command line args (args[0] is its own file name), in working_dir, with no
// window and nothing inherited but a pipe to its standard input that carries
// stdin_bytes and is then closed; its output is discarded. Null when it
// cannot be started.
ProcessHandle StartProcess(const char* program, const std::vector<std::string>& args, const char* working_dir,
                           const std::string& stdin_bytes);
// Waits up to timeout_ms for the process to end; true once it has ended.
bool WaitProcess(ProcessHandle process, uint32_t timeout_ms);
// Terminates the process and whatever it started if it still runs, reaps it
// and releases the handle, whatever its state; the handle is invalid after.
void EndProcess(ProcessHandle process);
// Raises the calling thread to the highest normal priority; failures ignored.
void RaiseThreadPriority();

// ---- Sealing ---------------------------------------------------------------

// Seals plain so that only the current user on this machine can open it;
// false when sealing fails.
bool SealForUser(const std::string& plain, std::string* sealed);
// Opens a blob made by SealForUser; false, with plain empty, when it was
// sealed for another user or machine, or is damaged.
bool UnsealForUser(const std::string& sealed, std::string* plain);

// ---- Tray and menu ---------------------------------------------------------

// Adds the program's notification-area icon (id 1012, callback message 1025
// to owner) with icon resource icon_id (101 or 102) and the tip text; the
// shell's result is ignored.
void AddTrayIcon(WindowHandle owner, int icon_id, const char* tip);
// Removes the icon added for owner; the shell's result is ignored.
void DeleteTrayIcon(WindowHandle owner);

// ---- The bird's window surface --------------------------------------------

// Builds the off-screen RGB surface of width x height pixels (rows bottom-up)
// with a 32-bit depth request and makes an OpenGL 1.1 context drawing into it
// current on the calling thread; any failure is fatal (an assertion report
// naming the failed condition, e.g. "cx > 0").
void CreateSurface(int width, int height);
// `draw`: hands the finished frame to the host window (fatal before CreateSurface).
void PresentSurface();

// ---- Sound -----------------------------------------------------------------

// Starts the program's notification sound (WAVE resource 2011) and returns at
// once; failures are ignored.
void PlayNotificationSound();

// ---- Popup menu and autorun -----------------------------------------------

// The mouse messages the tray icon's callback carries (the system's numbers).
constexpr uint32_t kTrayMouseLeftUp = 0x0202;
constexpr uint32_t kTrayMouseRightDown = 0x0204;

// One position of a popup menu: an item with its command id, label and check
// mark, a separator, or (main menu only) the entry that opens the submenu.
struct MenuEntry {
  enum class Kind { kItem, kSeparator, kSubmenu } kind;
  int id;             // the command reported when the item is chosen; 0 otherwise
  std::string label;  // empty for a separator
  bool checked;
};

// Creates the main popup menu and its submenu, both empty; once, on the host
// window's creation.
void CreatePopupMenus();
// Empties both menus and refills them: main_menu in order, the kSubmenu
// entry opening a submenu that holds submenu in order.
void FillPopupMenus(const std::vector<MenuEntry>& main_menu, const std::vector<MenuEntry>& submenu);
// Brings the window to the front (the tray icon's messages do this first).
void BringToFront(WindowHandle window);
// Shows the main menu at the pointer for owner and returns the chosen
// item's id, or 0 when the menu was dismissed.
int TrackPopupMenuAtPointer(WindowHandle owner);
// Starts a new copy of the program at path (the shell's "open"); failures ignored.
void StartProgramCopy(const char* path);
// Stores command as the value "Windcourier" of the machine-wide Run key
// (programs started at logon), creating the key; false when refused.
bool WriteAutorunValue(const char* command);
// Removes that value by running the registry command of the command
// processor, detached from any console; the outcome is not reported.
void DeleteAutorunValue();

// ---- The account dialog ----------------------------------------------------

// What a modal dialog tells its procedure.
enum class DialogMessage { kInit, kClose, kCommand };
// The core's dialog procedure: dialog, the message, and for kCommand the
// control id; its result is ignored.
using DialogProcedure = bool (*)(WindowHandle dialog, DialogMessage message, int control_id);

// Runs the program's dialog resource as a modal dialog owned by owner until
// EndDialogBox; messages go to procedure.
void RunModalDialog(int resource_id, WindowHandle owner, DialogProcedure procedure);
// Ends the modal dialog.
void EndDialogBox(WindowHandle dialog, int result);
// Sets the text of the dialog's control id.
void SetDialogItemText(WindowHandle dialog, int control_id, const char* text);
// Copies at most size - 1 characters of the control's text into buffer and
// terminates it (size > 0).
void GetDialogItemText(WindowHandle dialog, int control_id, char* buffer, int size);
// Sets the text of the dialog's first label without an id (the domain label).
void SetDialogLabelText(WindowHandle dialog, const char* text);

// ---- Clock and sleep ------------------------------------------------------

// The system's millisecond tick counter; a 32-bit count that wraps.
uint32_t TickCount();
// Suspends the calling thread for ms milliseconds.
void SleepMs(uint32_t ms);

}  // namespace platform
