// The one door from the portable core to the operating system. Every facility
// the core needs is a plain free function here, said in the program's own
// words; exactly one backend (win32/, linux/, sim/, the last two with what
// they share in posix/) implements them all and the build links that one, so
// a backend that lacks a function does not link. System numbers, class names
// and resource ids stay in the backends. Handles cross as opaque values,
// never as OS types. Coordinates are the system's: pixels of the primary
// screen, origin top-left, y growing down.
//
// Each section below is one area of the contract, implemented in every
// backend by the file named <backend>_<area>.cpp: win32_menu.cpp,
// linux_menu.cpp, sim_menu.cpp. On Linux the prefix says what the file
// speaks to: x11_ for Xlib, qt_ for the toolkit, linux_ for the glue that
// maps the contract onto them and for the desktop services.
//
// Threads. The core calls everything from its main thread (the one that
// creates the host window and runs the frame loop), except the calls marked
// "any thread": the polling thread makes those too. A backend whose toolkit
// must be used from its UI thread hands such a call over to the main thread
// (queued to the host window's message queue, carried out when the main thread
// next takes messages) and keeps the calls in the order they were made; a call
// made on the main thread first carries out the ones handed over before it. A
// backend whose system allows it (win32) makes the call at once.
#pragma once

#include <cstddef>
#include <cstdint>
#include <string>
#include <vector>

namespace platform {

// An opaque window: an HWND on Windows, an X11 window id on Linux, a
// synthetic id in the simulator.
struct WindowTag;
using WindowHandle = WindowTag*;

struct Rect {
  int left, top, right, bottom;
};

struct Point {
  int x, y;
};

// The program's own pictures.
enum class AppIcon {
  kLogged,  // the bird's head: the last check succeeded (also the window's icon)
  kFailed,  // the bird's head with a warning badge: the last check failed
  kNews,    // the bird's head with a news badge: news waits to be acknowledged
};

// ---- Desktop queries ------------------------------------------------------
// win32_desktop.cpp, x11_desktop.cpp, sim_desktop.cpp.

// The window the user is working in, or null.
WindowHandle ForegroundWindow();
// The taskbar's outer rectangle in screen coordinates; false when the desktop
// has no taskbar or it hides itself until the pointer comes (auto-hide).
bool TaskbarRectangle(Rect* out);
// Whether a host window made by CreateHostWindow with this name and title
// (by another copy of the program) is on the desktop.
bool ProgramWindowExists(const char* name, const char* title);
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
// fails, and also when the mapped offset is exactly (0, 0): Windows' zero
// result is indistinguishable from failure, and every backend answers alike.
bool MapClientOrigin(WindowHandle window, WindowHandle parent, Point* out);
// The primary screen's size in pixels (on Windows the desktop window's right
// and bottom edges).
void PrimaryScreenSize(int* width, int* height);

// One monitor of the desktop, in screen coordinates (a monitor left of or
// above the primary one has negative ones).
struct Monitor {
  Rect area;       // the whole monitor
  Rect work_area;  // what the taskbars and panels docked on its edges leave of it
  bool primary;
};
// Fills out (emptied first, its storage reused, so that asking every frame
// allocates nothing once it holds the layout) with the desktop's monitors,
// the primary one first; never none: where the system tells of none, one
// monitor, the primary screen, whose work area leaves out what the system
// says is reserved. A change of the layout (a monitor added, removed, moved
// or resized, a panel docked, moved or gone) shows within a second.
void Monitors(std::vector<Monitor>* out);

// Full-screen work. Whether the window the user works in fills its whole
// monitor as a full-screen window does (a video, a game, a presentation);
// *covered is then that monitor's rectangle in screen coordinates. X11: the
// active window's full-screen state; Windows: a captionless foreground
// window covering its monitor, or the system saying the user is busy,
// presenting or running a full-screen Direct3D program.
bool FullScreenForeground(Rect* covered);

// ---- The bird's host window -----------------------------------------------
// win32_window.cpp, x11_window.cpp, sim_window.cpp.

// What the pointer did on the program's tray icon.
enum class TrayClick {
  kLeftRelease,  // the left button was released over it
  kRightPress,   // the right button was pressed over it: the menu is wanted
  kOther,        // anything else: a move, the other buttons, a double click
};

// The core's handlers of the host window's events; a null entry ignores it.
// Backends call them on the main thread only, from inside CreateHostWindow,
// DrainMessages, RepaintHostWindow or a modal loop (menu, dialog, message box).
struct HostWindowHandlers {
  void (*created)();                       // the window is being created
  void (*resized)(int width, int height);  // the client area's new size
  void (*paint)();                         // one pass of the loop: the scene, then PresentSurfacePart
  void (*pointer_moved)(int x, int y);     // the pointer moved over the window, at (x, y) of its client area
  void (*right_button_down)();
  void (*left_button_down)();
  void (*close)();                         // the window is asked to close or destroyed
  void (*tray_icon)(TrayClick click);      // the pointer on the program's tray icon
  void (*taskbar_restarted)();  // the taskbar or tray host was made anew: its icons are gone
  // A menu command chosen in a menu that the backend reports later (see
  // TrackPopupMenuAtPointer); never called for a menu tracked synchronously.
  void (*menu_command)(int command);
};

// Prepares the kind of window the bird lives in, under name (the logged icon,
// the arrow pointer), whose events go to handlers; false when refused.
bool RegisterHostWindowClass(const char* name, const HostWindowHandlers& handlers);
// Creates the frameless, colour-keyed, always-on-top window without a
// taskbar button at (0, 0), findable by name and title (ProgramWindowExists);
// null on failure. The created handler and the first resized handler run
// inside the call. It never takes the activation, and it shows nothing until
// the first frame is presented (on Windows: until the first repaint).
WindowHandle CreateHostWindow(const char* name, const char* title, int width, int height);
// Makes exactly black pixels of the window transparent and click-through; fatal on failure.
void SetBlackColourKey(WindowHandle window);
// Moves the window's top-left corner to (x, y), into the top-most band, without
// resizing; also called at the same place to put it into that band again.
void PlaceHostWindow(WindowHandle window, int x, int y, int width, int height);
// Runs the paint handler (one pass) at once: it has run when this returns. It
// copies what changed itself, so no repaint of the window's system is asked.
// When the system wants pixels it lost (the window shown or uncovered), the
// backend copies the whole surface as it is, without running the handler.
void RepaintHostWindow(WindowHandle window);
// Brings the window to the front without activating it: the keyboard focus
// stays with the window the user works in (the tray icon's messages do this
// first).
void BringToFront(WindowHandle window);
// Shows the frame loop's passes so far, the frames drawn among them (a pass
// whose picture is already on the window draws none) and the processor time
// the process has used to test observers outside the process (win32 and X11:
// as properties of the window; the simulator keeps the counts for its control
// side); a test hook.
void PublishFrameStatistics(WindowHandle window, uint32_t passes, uint32_t frames);

// ---- The frame loop's messages --------------------------------------------
// win32_loop.cpp, x11_loop.cpp (its toolkit side in qt_wait.cpp),
// sim_loop.cpp.

// Dispatches every queued message of the calling thread; false once the quit
// message has been taken (the loop must end).
bool DrainMessages();
// Queues the quit message that ends the frame loop.
void PostQuit();
// Returns when the monotonic clock reaches due_us or a message is queued, whichever is first.
void WaitForMessagesUntil(uint64_t due_us);

// ---- The bird's window surface --------------------------------------------
// win32_surface.cpp, x11_surface.cpp, sim_surface.cpp (its pixels in
// sim_surface_memory.cpp).

// Columns x .. x + width - 1 of a row are drawn, the pixels either side not.
struct ShapeRun {
  int16_t x = 0, width = 0;
  bool operator==(const ShapeRun& o) const { return x == o.x && width == o.width; }
  bool operator!=(const ShapeRun& o) const { return !(*this == o); }
};
// The drawn pixels of the box x0 .. x1 - 1, y0 .. y1 - 1 (counted as
// PresentSurfacePart counts), row by row from its bottom row: row i's runs
// are runs[row_ends[i - 1] .. row_ends[i] - 1] (from 0 for row 0), left to
// right. known says that a backend set them.
struct SurfaceShape {
  int x0 = 0, y0 = 0, x1 = 0, y1 = 0;
  std::vector<uint32_t> row_ends;
  std::vector<ShapeRun> runs;
  bool known = false;
  size_t Bytes() const { return row_ends.size() * sizeof(uint32_t) + runs.size() * sizeof(ShapeRun); }
};

// Builds the off-screen RGB surface of width x height pixels (rows bottom-up)
// and makes an OpenGL 1.1 context drawing into it current on the calling
// thread; any failure is fatal (an assertion report naming the failed
// condition, e.g. "cx > 0"). The drawing needs no depth buffer (every quad
// lies at one depth, drawn in order, and the depth test passes them all):
// a backend whose system lets it asks for none, which saves 4 bytes a
// pixel; the Windows bitmap formats ask for 32 bits.
void CreateSurface(int width, int height);
// Hands the pixels x .. x + width - 1, y .. y + height - 1 of the finished
// frame (counted from the surface's bottom-left corner, as OpenGL counts
// them) to the host window; the window keeps showing the rest as it was.
// Nothing for an empty rectangle; clipped to the surface; fatal before
// CreateSurface. opengl_drew false says that since the last presentation
// only the program wrote the surface's pixels (SurfacePixels): there is no
// OpenGL drawing to wait for.
//
// The window's shape is its drawn (non-black) pixels. known, when not null,
// is a shape an earlier presentation found (found below) for pixels the
// program has since written back exactly: the part's pixels inside its box
// are those of that presentation, the rest of the part is black, and the
// backend takes the shape from it instead of from the pixels. found, when
// not null, names a box inside the part: a backend that cuts the shape from
// the pixels itself sets found's runs and known to the shape it gave that
// box; one whose system does that (a colour key) leaves found untouched.
void PresentSurfacePart(int x, int y, int width, int height, bool opengl_drew = true,
                        const SurfaceShape* known = nullptr, SurfaceShape* found = nullptr);
// Unbinds and deletes the surface's OpenGL context; nothing when there is none.
void ReleaseSurfaceContext();

// The surface's pixels in the program's memory, as the last glFlush or the
// program itself left them: row y (counted from the bottom, as OpenGL counts)
// starts at bottom_row + y * row_step bytes; a pixel is pixel_bytes (3 or 4)
// bytes whose first three are its colour, all zero for black; a fourth is
// alpha, which nothing shows. The program may rewrite pixels between frames
// (to show a picture it kept); OpenGL drawing afterwards either draws over
// them in place or, where the implementation renders into a buffer of its
// own, copies that buffer over all of them on glFlush.
struct SurfaceMemory {
  uint8_t* bottom_row = nullptr;
  ptrdiff_t row_step = 0;
  int pixel_bytes = 0;
  int width = 0, height = 0;
};
// False (and out untouched) before CreateSurface.
bool SurfacePixels(SurfaceMemory* out);

// ---- Files and folders ----------------------------------------------------
// win32_files.cpp, linux_files.cpp, sim_files.cpp; on Linux the mapping is
// posix_file_map.cpp (linux and sim).

// Makes path the working directory; false when it is refused (the old one stays).
bool SetWorkingDirectory(const char* path);

// A file's bytes mapped into memory for reading, without a copy; data is
// null when the file cannot be mapped (missing, empty, refused). The file
// must not change while it is mapped. Any thread.
struct MappedFile {
  const unsigned char* data = nullptr;
  size_t size = 0;
  void* handle = nullptr;  // the backend's own
};
MappedFile MapFileForReading(const char* path);
// Unmaps what MapFileForReading mapped (nothing for an unmapped file) and
// empties *file.
void UnmapFile(MappedFile* file);

// The running program's own file as the system knows it (the simulator: the
// program in its program folder), absolute; never taken from the command line
// or the current folder, so it is right however the program was started.
// Empty when the system cannot tell.
std::string ProgramPath();

// Where the program's files live, given the folder the program runs from.
// The folder for the program's own files (the settings files, the
// credentials, downloaded feed documents): on Windows the program's folder
// when it takes new files, else %APPDATA%\Windcourier; in the simulator the
// program's folder; on Linux $XDG_DATA_HOME/windcourier. A folder of the
// user's is made readable by the user alone when missing. Empty when it
// cannot be made.
std::string WorkingFolder(const char* program_folder);
// The folder for what may be lost (the log): the working folder, but on
// Windows %LOCALAPPDATA%\Windcourier when the working folder is not the
// program's. Empty when it cannot be made.
std::string LogFolder(const char* program_folder);
// The folders searched for the build's settings file, first found wins: the
// working folder and then the program's on Windows; on Linux
// $XDG_CONFIG_HOME/windcourier (~/.config/windcourier), /etc/windcourier,
// then the program's folder; in the simulator the program's folder. Never the
// current folder.
std::vector<std::string> BuildSettingsFolders(const char* program_folder);

// The lock that lets one copy of the program run per user: a lock on the file
// "windcourier.lock" in working_folder (which a copy on another display of
// the same user shares), on Windows also a named mutex of the session. Taken
// before any window exists and held until ReleaseProgramLock or the process's
// end; false when another process holds it. Taking it again while held is
// true.
bool TakeProgramLock(const char* working_folder);
// Lets go of the lock (before a restart starts the next copy).
void ReleaseProgramLock();
// The folder holding what ships with the program (the texture pack, the
// sound): its Data folder, or where an installed program's data was put.
std::string ShippedDataFolder(const char* program_folder);
// The full path of the downloader, beside the program or where an installed
// program's helpers were put.
std::string DownloaderPath(const char* program_folder);

// ---- Processes and threads ------------------------------------------------
// win32_process.cpp; posix_process.cpp (linux and sim), the thread priority
// in linux_process.cpp and sim_process.cpp.

// An opaque running child program.
struct ProcessTag;
using ProcessHandle = ProcessTag*;

// Starts the program at the full path program (never searched for) with the
// command line args (args[0] is its own file name), in working_dir, with no
// window and nothing inherited but a pipe to its standard input that carries
// stdin_bytes and is then closed; its output is discarded. Null when it
// cannot be started. Any thread (as the four below).
ProcessHandle StartProcess(const char* program, const std::vector<std::string>& args, const char* working_dir,
                           const std::string& stdin_bytes);
// As StartProcess, but the child's standard output comes back through a
// second pipe, read with ReadProcessOutput. With keep_input_open the pipe to
// its standard input stays open after stdin_bytes until EndProcess closes
// it: a child that watches its input takes the end of it as its cue to
// finish by itself.
ProcessHandle StartProcessWithOutput(const char* program, const std::vector<std::string>& args,
                                     const char* working_dir, const std::string& stdin_bytes,
                                     bool keep_input_open = false);
// Waits up to timeout_ms for output of a child started by
// StartProcessWithOutput and appends what has come to output. False once its
// output has ended (the child closed it or ended) and all was read, and for a
// child started without output.
bool ReadProcessOutput(ProcessHandle process, uint32_t timeout_ms, std::string* output);
// Waits up to timeout_ms for the process to end; true once it has ended, and
// then, when exit_status is given, the status it exited with there: its exit
// code (on Windows a crash's exception code, negative as an int), or -1 when
// it did not exit by itself (a signal ended it) or its status is unknown.
bool WaitProcess(ProcessHandle process, uint32_t timeout_ms, int* exit_status = nullptr);
// Closes the process's standard input if it is still open, gives it up to
// grace_ms to end by itself, then terminates it and whatever it started if
// it still runs, reaps it and releases the handle, whatever its state; the
// handle is invalid after.
void EndProcess(ProcessHandle process, uint32_t grace_ms = 0);
// Raises the calling thread to the highest normal priority; failures ignored.
// Any thread.
void RaiseThreadPriority();

// ---- Sealing --------------------------------------------------------------
// win32_sealing.cpp; posix_sealing.cpp (linux and sim).

// Seals plain so that only the current user on this machine can open it;
// false when sealing fails. Any thread (as UnsealForUser).
bool SealForUser(const std::string& plain, std::string* sealed);
// Opens a blob made by SealForUser; false, with plain empty, when it was
// sealed for another user or machine, or is damaged.
bool UnsealForUser(const std::string& sealed, std::string* plain);
// The file that holds the key sealing uses, for a message naming it; empty
// where the system keeps the key itself.
std::string SealingKeyFile();

// ---- Tray icon ------------------------------------------------------------
// win32_tray.cpp, linux_tray.cpp (on qt_tray.cpp), sim_tray.cpp.

// Adds the program's one notification-area icon for owner, showing picture
// and the tip text; the pointer on it reaches owner's tray_icon handler. The
// system's result is ignored. Any thread.
void AddTrayIcon(WindowHandle owner, AppIcon picture, const char* tip);
// Changes the icon added for owner in place to picture and tip: it keeps its
// place in the notification area, and a menu opened from it stays open; the
// system's result is ignored. Any thread.
void ChangeTrayIcon(WindowHandle owner, AppIcon picture, const char* tip);
// Removes the icon added for owner; the system's result is ignored. Any thread.
void DeleteTrayIcon(WindowHandle owner);
// Whether the desktop has a notification area (a taskbar's tray, a tray host)
// to show the icon in now. Main thread.
bool TrayHostPresent();

// ---- Popup menu -----------------------------------------------------------
// win32_menu.cpp, linux_menu.cpp (on qt_menu.cpp), sim_menu.cpp.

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

// TrackPopupMenuAtPointer's result when the backend reports the choice later.
constexpr int kMenuChoiceLater = -1;
// Shows the main menu at the pointer for owner; a menu tracked here takes
// the keyboard focus and gives it back to the window that had it when it
// closes. A backend that tracks the
// menu itself (Windows, XEmbed trays) returns when the user has chosen: the
// item's id, or 0 when the menu was dismissed. A backend whose tray host
// shows the menu returns kMenuChoiceLater at once and reports a chosen item
// later through the menu_command handler (nothing when dismissed); such a
// host may also show the menu as last filled without being asked.
int TrackPopupMenuAtPointer(WindowHandle owner);
// Shows the main menu at the pointer for owner and runs it here, whatever the
// tray host does with menus (a right press on the bird, which no tray host
// sees): the chosen item's id, or 0 when the menu was dismissed.
int RunPopupMenuAtPointer(WindowHandle owner);

// ---- The account dialog ---------------------------------------------------
// win32_dialog.cpp, linux_dialog.cpp (on qt_dialog.cpp), sim_dialog.cpp.

// The program's dialogs. A backend may keep a prepared form of each (the
// win32 backend: a dialog resource of the program); others build the dialog
// from its DialogLayout.
enum class ProgramDialog { kAccount };

// One control of a dialog. Positions and sizes are in dialog units: a
// quarter of the dialog font's average character width horizontally, an
// eighth of its height vertically.
struct DialogControl {
  enum class Kind {
    kEdit,          // one line of text, the text scrolls horizontally
    kPasswordEdit,  // the same, its characters shown masked
    kLabel,         // static text, left-aligned, its words wrapped onto
                    // further lines within its box
    kButton,        // a push button (never the default button)
    kChoice,        // a drop-down list to choose one item of; a choice the
                    // user makes is a command with its id. Its height is
                    // the open list's; closed, it is as high as an edit.
  } kind;
  int id;            // the id commands and texts use; kNoControlId for a label
  const char* text;  // the initial text
  int x, y, width, height;
  bool right_aligned;  // edits: the text keeps to the right edge
};
constexpr int kNoControlId = -1;

// A modal dialog: its caption, its size in dialog units, and its controls in
// tab order. It has a close box, stays above other windows, opens centred
// over the pointer and has no taskbar button; Enter and Escape do nothing.
struct DialogLayout {
  ProgramDialog which;
  const char* caption;
  int width, height;
  const DialogControl* controls;
  int control_count;
};

// What a modal dialog tells its procedure.
// kTimer: the dialog's timer fired (StartDialogTimer).
enum class DialogMessage { kInit, kClose, kCommand, kTimer };
// The core's dialog procedure: dialog, the message, and for kCommand the
// control id; its result is ignored.
using DialogProcedure = bool (*)(WindowHandle dialog, DialogMessage message, int control_id);

// The command a dialog's Cancel button and its Escape key send (the value
// Windows' dialogs send for Escape).
constexpr int kDialogCancelId = 2;

// Runs the dialog as a modal dialog owned by owner until EndDialogBox;
// messages go to procedure. Returns when it has ended. It opens centred on
// the work area of the monitor with the pointer, wholly inside it and beside
// the bird's window (owner) rather than under it, and takes the keyboard
// focus, which goes back to the window that had it when it ends.
void RunModalDialog(const DialogLayout& layout, WindowHandle owner, DialogProcedure procedure);
// Ends the modal dialog.
void EndDialogBox(WindowHandle dialog, int result);
// Sets the text of the dialog's control id.
void SetDialogItemText(WindowHandle dialog, int control_id, const char* text);
// Copies at most size - 1 bytes of the control's text, as UTF-8 and never
// ending inside a character, into buffer and terminates it (size > 0).
void GetDialogItemText(WindowHandle dialog, int control_id, char* buffer, int size);
// Sets the text of the dialog's first label without an id (the domain label).
void SetDialogLabelText(WindowHandle dialog, const char* text);
// A text an older build of this backend stored as its dialog gave it, as
// UTF-8. Windows builds once gave the system's code page: text that is not
// valid UTF-8 is converted from it. Other backends always gave UTF-8 and
// return the text as it is.
std::string DialogTextAsUtf8(const std::string& stored);
// Enables or disables the dialog's control id; a disabled button is greyed
// and its clicks reach no one. A control that held the keyboard focus when
// it was disabled gets it back when it is enabled again.
void EnableDialogItem(WindowHandle dialog, int control_id, bool enabled);
// The items of the dialog's choice list control_id, in order, replacing
// any before; none is chosen.
void SetDialogChoiceItems(WindowHandle dialog, int control_id, const std::vector<std::string>& items);
// Chooses item index of the choice list (-1: none); the procedure is told
// nothing.
void SetDialogChoice(WindowHandle dialog, int control_id, int index);
// The index of the choice list's chosen item, or -1 when none is.
int DialogChoice(WindowHandle dialog, int control_id);
// Starts the dialog's one timer, or sets its interval anew: the procedure is
// told kTimer about every interval_ms from the dialog's own modal loop, until
// StopDialogTimer or the dialog's end.
void StartDialogTimer(WindowHandle dialog, uint32_t interval_ms);
void StopDialogTimer(WindowHandle dialog);

// ---- Modal loops ----------------------------------------------------------
// The popup menu, dialogs and message boxes run modal loops of their own;
// these calls are in the dialog area's files (<backend>_dialog.cpp).

// While any modal loop of the program runs, pass is called about every
// interval_ms from inside it (the frame loop's pass, so that the bird goes
// on); null calls nothing. Main thread.
void RunDuringModalLoops(void (*pass)(), uint32_t interval_ms);
// When a menu, dialog or message box of the program is open, brings the
// innermost one to the front with the keyboard focus and returns true;
// false when none is open. The core asks before it opens another, so that
// one is open at a time.
bool BringOpenModalForward();

// ---- Message boxes --------------------------------------------------------
// win32_message_box.cpp, linux_message_box.cpp (on qt_message_box.cpp),
// sim_message_box.cpp.

enum class MessageIcon { kInformation, kWarning, kError };

// A modal message box with an OK button; owner may be null (no owner window).
// Returns when the user has closed it; the keyboard focus then goes back to
// the window that had it.
void ShowMessageBox(WindowHandle owner, const char* text, const char* title, MessageIcon icon);
// Gives the user the answer to a command line that asked for one (--help,
// --version): on the standard output where programs answer there (Linux), in
// an information box where a windowed program has none (Windows). text is
// UTF-8. Called before any window exists.
void ShowCommandLineAnswer(const char* text, const char* title);

// ---- Desktop services -----------------------------------------------------
// <backend>_sound.cpp, <backend>_launch.cpp (pages and the program copy),
// <backend>_autorun.cpp.

// Starts the program's notification sound (a short chime shipped with the
// program) and returns at once; failures are ignored.
void PlayNotificationSound();
// Shows the web page at address in the user's default browser. False when
// no browser could be started for it (none is set up, or the address is
// refused); what the browser does with it later is not known.
bool OpenWebPage(const char* address);
// Starts a new copy of the program at path (ProgramPath's), as the desktop's
// "open" would; failures ignored.
void StartProgramCopy(const char* path);
// Registers command to be started at log-on, for the current user only, in an
// entry named after the program: on Windows the value "Windcourier" of the
// user's Run key (HKCU), on Linux the desktop session's autostart entry, in
// the simulator a stored value. No console or other program is involved. The
// log names what was written. A value an older build left in the
// machine-wide Run key is removed when it can be, else named once in the log.
// False when refused.
bool WriteAutorunValue(const char* command);
// Removes that entry (and a machine-wide one as above), whether or not it
// exists; the outcome is not reported.
void DeleteAutorunValue();

// ---- Clock and sleep ------------------------------------------------------
// win32_clock.cpp, linux_clock.cpp, sim_clock.cpp.

// A monotonic clock in microseconds with sub-millisecond resolution. Any thread.
uint64_t MonotonicMicroseconds();
// The system's millisecond tick counter; a 32-bit count that wraps. Any thread.
uint32_t TickCount();
// Suspends the calling thread for ms milliseconds. Any thread.
void SleepMs(uint32_t ms);
// The local time of day in minutes since midnight (0..1439). Any thread.
int LocalMinuteOfDay();

}  // namespace platform
