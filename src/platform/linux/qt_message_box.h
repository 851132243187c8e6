// Inside the Linux backend: a modal QMessageBox with an OK button. UI thread only.
#pragma once

class QWidget;

namespace qt_message_box {

enum class Icon { kInformation, kWarning, kError };

// Shows text under title with icon; owner, when not null, is the window it
// belongs to (and is centred on). Returns when the user has closed it.
void Show(QWidget* owner, const char* text, const char* title, Icon icon);

}  // namespace qt_message_box
