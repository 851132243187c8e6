// Inside the Linux backend: a modal QDialog built from a description of its
// controls in dialog units (a quarter of the dialog font's average character
// width across, an eighth of its height down), as a Windows dialog template
// lays them out. UI thread only.
#pragma once

#include <string>
#include <vector>

class QDialog;

namespace qt_dialog {

struct Control {
  enum class Kind { kEdit, kLabel, kButton } kind;
  int id;  // the id the handler hears; labels may share one
  std::string text;
  int x, y, width, height;  // dialog units
  bool right_aligned;       // edits: the text keeps to the right
  bool password;            // edits: typed characters are masked
};

struct Description {
  std::string caption;
  int width, height;  // of the client area, dialog units
  std::vector<Control> controls;  // creation order, which is the tab order
};

enum class Event { kInit, kClose, kCommand };
// What the dialog tells its owner: init before it shows, close (the close
// box, Alt+F4), and a command with the clicked button's id.
using Handler = void (*)(QDialog* dialog, Event event, int control_id);

// Runs the dialog until End: on top of every window, centred on the
// pointer, no button the default (Enter and Escape do nothing), closing it
// only asks the handler.
void Run(const Description& description, Handler handler);
void End(QDialog* dialog, int result);
// The dialog now open, or null; the one of those named by an opaque pointer.
QDialog* Open();
QDialog* OpenMatching(const void* pointer);

void SetText(QDialog* dialog, int control_id, const std::string& text);
// The control's text as UTF-8, or empty for an unknown id.
std::string Text(QDialog* dialog, int control_id);
// Sets the text of the first label in creation order.
void SetFirstLabelText(QDialog* dialog, const std::string& text);

}  // namespace qt_dialog
