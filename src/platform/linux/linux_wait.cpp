// The frame loop's wait on Linux, shared by the X connection and the
// toolkit: Qt's event dispatcher blocks until the X descriptor is readable,
// the due time's timer fires, or anything is posted to the UI thread. The
// same watch on the X descriptor serves the X window code's pump while a
// menu, a message box or the dialog runs Qt's loop instead of the frame loop.
#include <QCoreApplication>
#include <QSocketNotifier>
#include <QTimer>

#include "platform/linux/linux_ui.h"
#include "platform/linux/qt_ui.h"

namespace {

QSocketNotifier* x_notifier = nullptr;
QTimer* due_timer = nullptr;
void (*modal_pump)() = nullptr;
bool waiting = false;

void WatchConnection(int x_fd) {
  if (x_notifier && x_notifier->socket() == x_fd) return;
  delete x_notifier;
  x_notifier = nullptr;
  if (x_fd < 0) return;
  x_notifier = new QSocketNotifier(x_fd, QSocketNotifier::Read);
  QObject::connect(x_notifier, &QSocketNotifier::activated, [] {
    if (!waiting && modal_pump) modal_pump();
  });
}

// Outside the wait the watch is live only with a pump to read the
// connection: unread, the descriptor would stay readable and spin the loop.
void SettleWatch() {
  if (x_notifier) x_notifier->setEnabled(waiting || modal_pump != nullptr);
}

}  // namespace

namespace linux_ui {

void SetModalPump(int x_fd, void (*pump)()) {
  if (!qt_ui::OnUiThread()) return;
  WatchConnection(x_fd);
  modal_pump = pump;
  SettleWatch();
}

bool WaitUntil(uint64_t due_us, int x_fd) {
  const uint64_t now = platform::MonotonicMicroseconds();
  if (!Started()) return false;
  if (qt_ui::CoreCallsQueued()) return true;
  if (now >= due_us) return false;
  if (!due_timer) {
    due_timer = new QTimer;
    due_timer->setSingleShot(true);
    due_timer->setTimerType(Qt::PreciseTimer);
  }
  WatchConnection(x_fd);
  waiting = true;
  SettleWatch();
  const uint64_t ms = (due_us - now + 999) / 1000;
  due_timer->start(static_cast<int>(ms > 60000 ? 60000 : ms));
  // One batch: returns once the descriptor, the timer, a posted event or a
  // window-system event has been handled.
  QCoreApplication::processEvents(QEventLoop::AllEvents | QEventLoop::WaitForMoreEvents);
  due_timer->stop();
  waiting = false;
  SettleWatch();
  return qt_ui::CoreCallsQueued();
}

}  // namespace linux_ui
