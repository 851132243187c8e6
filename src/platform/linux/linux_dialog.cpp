// The account dialog's calls of the contract on Linux: the dialog is built
// from the core's layout with Qt, and its handle is the QDialog itself; and
// the modal loops' calls, on the toolkit's loops (qt_modal.h).
#include <algorithm>
#include <cstring>
#include <string>

#include "platform/linux/qt_dialog.h"
#include "platform/linux/qt_modal.h"
#include "platform/linux/qt_ui.h"
#include "platform/platform.h"

namespace {

// The core's procedure of the dialog now open (dialogs are modal and run on
// the UI thread).
platform::DialogProcedure current_procedure = nullptr;

platform::WindowHandle HandleOf(QDialog* dialog) { return reinterpret_cast<platform::WindowHandle>(dialog); }

// RunModalDialog hands this to qt_dialog::Run as the event callback. Init, close and timer events
// map to their own messages, and any other event arrives as kCommand; control_id passes through
// unchanged.
void Forward(QDialog* dialog, qt_dialog::Event event, int control_id) {
  if (!current_procedure) return;
  const platform::DialogMessage message = event == qt_dialog::Event::kInit    ? platform::DialogMessage::kInit
                                          : event == qt_dialog::Event::kClose ? platform::DialogMessage::kClose
                                          : event == qt_dialog::Event::kTimer ? platform::DialogMessage::kTimer
                                                                              : platform::DialogMessage::kCommand;
  current_procedure(HandleOf(dialog), message, control_id);
}

}  // namespace

namespace platform {

// Called off the UI thread, this returns without opening anything, so the procedure never gets a
// message.
void RunModalDialog(const DialogLayout& layout, WindowHandle owner, DialogProcedure procedure) {
  if (!qt_ui::OnUiThread()) return;
  Rect bird{0, 0, 0, 0};
  // Without an owner, or when its rectangle cannot be read, the dialog gets an all-zero rectangle;
  // the reset also drops anything a failed call left in bird.
  if (!owner || !WindowRectangle(owner, &bird)) bird = Rect{0, 0, 0, 0};
  // Dialogs can nest: if A's procedure opens B, outer holds A while B runs, and A receives its
  // events again afterwards. The outermost call puts back null, after which Forward drops events.
  const DialogProcedure outer = current_procedure;
  current_procedure = procedure;
  qt_dialog::Run(layout, Forward, bird);
  current_procedure = outer;
}

// OpenMatching turns the handle into an open dialog. When it finds none the request is dropped
// silently, here and in the setters below.
void EndDialogBox(WindowHandle dialog, int result) {
  if (QDialog* open = qt_dialog::OpenMatching(dialog)) qt_dialog::End(open, result);
}

void SetDialogItemText(WindowHandle dialog, int control_id, const char* text) {
  if (QDialog* open = qt_dialog::OpenMatching(dialog)) qt_dialog::SetText(open, control_id, text ? text : "");
}

void GetDialogItemText(WindowHandle dialog, int control_id, char* buffer, int size) {
  // Set before the early return, so the caller reads an empty string when no dialog matches.
  buffer[0] = '\0';
  QDialog* open = qt_dialog::OpenMatching(dialog);
  if (!open || size <= 0) return;
  std::string text = qt_dialog::Text(open, control_id);
  // Keeps one byte for the terminator. With size 8 and six ASCII letters followed by a two-byte
  // character, n starts at 7, inside that character, and backs up to 6, so the character is left
  // out whole.
  size_t n = text.size() < static_cast<size_t>(size - 1) ? text.size() : static_cast<size_t>(size - 1);
  // Never end inside a character: back up to the start of a UTF-8 sequence.
  if (n < text.size())
    while (n > 0 && (static_cast<unsigned char>(text[n]) & 0xC0) == 0x80) --n;
  std::memcpy(buffer, text.data(), n);
  buffer[n] = '\0';
  // Zeros the local copy; this must stay after the memcpy, or the caller would receive zeros.
  std::fill(text.begin(), text.end(), '\0');
}

void EnableDialogItem(WindowHandle dialog, int control_id, bool enabled) {
  if (QDialog* open = qt_dialog::OpenMatching(dialog)) qt_dialog::Enable(open, control_id, enabled);
}

void SetDialogChoiceItems(WindowHandle dialog, int control_id, const std::vector<std::string>& items) {
  if (QDialog* open = qt_dialog::OpenMatching(dialog)) qt_dialog::SetChoiceItems(open, control_id, items);
}

void SetDialogChoice(WindowHandle dialog, int control_id, int index) {
  if (QDialog* open = qt_dialog::OpenMatching(dialog)) qt_dialog::SetChoice(open, control_id, index);
}

// Gives -1 when no open dialog matches the handle.
int DialogChoice(WindowHandle dialog, int control_id) {
  QDialog* open = qt_dialog::OpenMatching(dialog);
  return open ? qt_dialog::Choice(open, control_id) : -1;
}

void StartDialogTimer(WindowHandle dialog, uint32_t interval_ms) {
  if (QDialog* open = qt_dialog::OpenMatching(dialog)) qt_dialog::StartTimer(open, static_cast<int>(interval_ms));
}

void StopDialogTimer(WindowHandle dialog) {
  if (QDialog* open = qt_dialog::OpenMatching(dialog)) qt_dialog::StopTimer(open);
}

void SetDialogLabelText(WindowHandle dialog, const char* text) {
  if (QDialog* open = qt_dialog::OpenMatching(dialog)) qt_dialog::SetFirstLabelText(open, text ? text : "");
}

void RunDuringModalLoops(void (*pass)(), uint32_t interval_ms) {
  // Both values are captured by copy, so the lambda does not depend on this call's frame.
  qt_ui::RunOnUiThread([pass, interval_ms] { qt_modal::SetPass(pass, static_cast<int>(interval_ms)); });
}

// Off the UI thread this is false and qt_modal is not called.
bool BringOpenModalForward() { return qt_ui::OnUiThread() && qt_modal::BringForward(); }

// The dialogs always gave UTF-8.
std::string DialogTextAsUtf8(const std::string& stored) { return stored; }

}  // namespace platform
