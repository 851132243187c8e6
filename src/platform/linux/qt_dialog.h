// Inside the Linux backend: a modal QDialog built from the core's layout of
// it (platform::DialogLayout, in dialog units) as a Windows dialog template
// would lay it out. UI thread only.
#pragma once

#include <string>
#include <vector>

#include "platform/platform.h"

class QDialog;

namespace qt_dialog {

enum class Event { kInit, kClose, kCommand, kTimer };
// What the dialog tells its owner: init before it shows, close (the close
// box, Alt+F4), a command with the clicked button's id or the id of the
// choice list the user chose in, and its timer.
using Handler = void (*)(QDialog* dialog, Event event, int control_id);

// Runs the dialog until End: on top of every window, centred on the work
// area of the pointer's screen and beside avoid (the bird's window, in the
// X server's pixels) rather than over it, no button the default (Enter does
// nothing; Escape is the command platform::kDialogCancelId), closing it
// only asks the handler.
void Run(const platform::DialogLayout& layout, Handler handler, const platform::Rect& avoid);
void End(QDialog* dialog, int result);
// The open dialog that an opaque pointer names, or null.
QDialog* OpenMatching(const void* pointer);

void SetText(QDialog* dialog, int control_id, const std::string& text);
// The control's text as UTF-8, or empty for an unknown id.
std::string Text(QDialog* dialog, int control_id);
// Enables or disables the control id.
void Enable(QDialog* dialog, int control_id, bool enabled);
// The dialog's one timer (Event::kTimer every interval_ms), started anew or stopped.
void StartTimer(QDialog* dialog, int interval_ms);
void StopTimer(QDialog* dialog);
// The choice list control_id: its items (none chosen), the chosen index
// (-1: none) set without telling the handler, and read.
void SetChoiceItems(QDialog* dialog, int control_id, const std::vector<std::string>& items);
void SetChoice(QDialog* dialog, int control_id, int index);
int Choice(QDialog* dialog, int control_id);
// Sets the text of the first label in creation order.
void SetFirstLabelText(QDialog* dialog, const std::string& text);

}  // namespace qt_dialog
