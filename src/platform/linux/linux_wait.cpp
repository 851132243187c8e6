// The frame loop's wait on Linux, shared by the X connection and the
// toolkit: Qt's event dispatcher blocks until the X descriptor is readable,
// the due time's timer fires, or anything is posted to the UI thread.
#include <QCoreApplication>
#include <QSocketNotifier>
#include <QTimer>

#include "platform/linux/linux_ui.h"
#include "platform/linux/qt_ui.h"

namespace linux_ui {

void WaitUntil(uint64_t due_us, int x_fd) {
  static QSocketNotifier* x_notifier = nullptr;
  static QTimer* due_timer = nullptr;
  const uint64_t now = platform::MonotonicMicroseconds();
  if (now >= due_us || !Started() || qt_ui::CoreCallsQueued()) return;
  if (!due_timer) {
    due_timer = new QTimer;
    due_timer->setSingleShot(true);
    due_timer->setTimerType(Qt::PreciseTimer);
  }
  if (!x_notifier || x_notifier->socket() != x_fd) {
    delete x_notifier;
    x_notifier = x_fd >= 0 ? new QSocketNotifier(x_fd, QSocketNotifier::Read) : nullptr;
  }
  // The notifier is live only inside this wait: a nested loop (the menu, a
  // dialog) would otherwise spin on an X connection nobody reads meanwhile.
  if (x_notifier) x_notifier->setEnabled(true);
  const uint64_t ms = (due_us - now + 999) / 1000;
  due_timer->start(static_cast<int>(ms > 60000 ? 60000 : ms));
  // One batch: returns once the descriptor, the timer, a posted event or a
  // window-system event has been handled.
  QCoreApplication::processEvents(QEventLoop::AllEvents | QEventLoop::WaitForMoreEvents);
  due_timer->stop();
  if (x_notifier) x_notifier->setEnabled(false);
}

}  // namespace linux_ui
