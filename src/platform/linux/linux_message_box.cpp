// Message boxes on Linux: a QMessageBox, owned by the account dialog when
// the core names it as the owner, else by no window. The command line's
// answer goes to the standard output, as a command-line program's does.
#include <QDialog>
#include <cstdio>

#include "platform/linux/qt_dialog.h"
#include "platform/linux/qt_message_box.h"
#include "platform/linux/qt_ui.h"
#include "platform/platform.h"

namespace platform {

void ShowMessageBox(WindowHandle owner, const char* text, const char* title, MessageIcon icon) {
  if (!qt_ui::OnUiThread()) return;
  const qt_message_box::Icon shown = icon == MessageIcon::kInformation ? qt_message_box::Icon::kInformation
                                     : icon == MessageIcon::kWarning   ? qt_message_box::Icon::kWarning
                                                                       : qt_message_box::Icon::kError;
  qt_message_box::Show(qt_dialog::OpenMatching(owner), text, title, shown);
}

void ShowCommandLineAnswer(const char* text, const char*) {
  std::fputs(text, stdout);
  std::fflush(stdout);
}

}  // namespace platform
