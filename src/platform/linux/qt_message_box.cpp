// The message box: kept above every other window, like the bird, so that a
// box without an owner is not lost behind the window the user works in.
#include "platform/linux/qt_message_box.h"

#include <QMessageBox>

namespace qt_message_box {

void Show(QWidget* owner, const char* text, const char* title, Icon icon) {
  const QMessageBox::Icon kind = icon == Icon::kInformation ? QMessageBox::Information
                                 : icon == Icon::kWarning   ? QMessageBox::Warning
                                                            : QMessageBox::Critical;
  QMessageBox box(kind, QString::fromUtf8(title), QString::fromUtf8(text), QMessageBox::Ok, owner);
  box.setWindowFlag(Qt::WindowStaysOnTopHint);
  box.exec();
}

}  // namespace qt_message_box
