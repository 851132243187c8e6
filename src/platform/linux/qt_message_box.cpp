// The message box: kept above every other window, like the bird, so that a
// box without an owner is not lost behind the window the user works in. A
// stop signal closes it (looked for every tenth of a second, as a signal
// handler may not touch the toolkit), and no box opens while one is pending,
// so the program goes on to end.
#include "platform/linux/qt_message_box.h"

#include <QMessageBox>
#include <QTimer>

#include "platform/linux/linux_ui.h"
#include "platform/linux/qt_modal.h"

namespace qt_message_box {

void Show(QWidget* owner, const char* text, const char* title, Icon icon) {
  const QMessageBox::Icon kind = icon == Icon::kInformation ? QMessageBox::Information
                                 : icon == Icon::kWarning   ? QMessageBox::Warning
                                                            : QMessageBox::Critical;
  if (linux_ui::StopRequested()) return;
  const qt_modal::Loop modal;
  QMessageBox box(kind, QString::fromUtf8(title), QString::fromUtf8(text), QMessageBox::Ok, owner);
  box.setWindowFlag(Qt::WindowStaysOnTopHint);
  QTimer stop_watch;
  QObject::connect(&stop_watch, &QTimer::timeout, &box, [&box] {
    if (linux_ui::StopRequested()) box.done(QMessageBox::Ok);
  });
  stop_watch.start(100);
  box.exec();
}

}  // namespace qt_message_box
