// The toolkit's side of the frame loop's wait (x11_loop.cpp), shared by the
// X connection and the toolkit: Qt's event dispatcher blocks until the X descriptor is readable,
// the due time comes, or anything is posted to the UI thread. The same watch
// on the X descriptor serves the X window code's pump while a menu, a message
// box or the dialog runs Qt's loop instead of the frame loop.
#include <glib.h>

#include <cstdint>

#include <QAbstractEventDispatcher>
#include <QCoreApplication>
#include <QSocketNotifier>
#include <QTimer>

#include "platform/linux/linux_ui.h"
#include "platform/linux/qt_ui.h"

namespace {

QSocketNotifier* x_notifier = nullptr;
void (*modal_pump)() = nullptr;
bool waiting = false;
bool toolkit_ran = false;  // a wait ran the toolkit's events since the last DispatchPending

// The due time. Under GLib's main loop (Qt's usual dispatcher) it is a source
// of that loop that asks for the poll's timeout and is ready once the time
// has come: nothing to register or wake per wait (a ready time set on a
// source wakes the loop through its event descriptor every time). Under
// another dispatcher it is a Qt timer.
class DueTime {
 public:
  void Start(uint64_t due_us) {
    if (!source_ && !timer_) Make();
    if (source_) {
      source_->due_us = due_us;
      return;
    }
    const uint64_t now = platform::MonotonicMicroseconds();
    const uint64_t ms = due_us > now ? (due_us - now + 999) / 1000 : 0;
    timer_->start(static_cast<int>(ms > 60000 ? 60000 : ms));
  }

  void Stop() {
    if (source_) source_->due_us = kNone;
    if (timer_) timer_->stop();
  }

 private:
  static constexpr uint64_t kNone = UINT64_MAX;

  struct Source {
    GSource base;  // first: GLib hands the source back as this
    uint64_t due_us;
  };

  static gboolean Prepare(GSource* source, gint* timeout_ms) {
    const uint64_t due = reinterpret_cast<Source*>(source)->due_us;
    const uint64_t now = platform::MonotonicMicroseconds();
    if (due == kNone) {
      *timeout_ms = -1;
      return FALSE;
    }
    if (now >= due) {
      *timeout_ms = 0;
      return TRUE;
    }
    const uint64_t ms = (due - now + 999) / 1000;
    *timeout_ms = static_cast<gint>(ms > 60000 ? 60000 : ms);
    return FALSE;
  }

  static gboolean Check(GSource* source) {
    const uint64_t due = reinterpret_cast<Source*>(source)->due_us;
    return due != kNone && platform::MonotonicMicroseconds() >= due;
  }

  static gboolean Dispatch(GSource* source, GSourceFunc, gpointer) {
    reinterpret_cast<Source*>(source)->due_us = kNone;
    return G_SOURCE_CONTINUE;
  }

  void Make() {
    QAbstractEventDispatcher* dispatcher = QAbstractEventDispatcher::instance();
    if (dispatcher && dispatcher->inherits("QEventDispatcherGlib")) {
      static GSourceFuncs funcs{&DueTime::Prepare, &DueTime::Check, &DueTime::Dispatch, nullptr, nullptr, nullptr};
      source_ = reinterpret_cast<Source*>(g_source_new(&funcs, sizeof(Source)));
      source_->due_us = kNone;
      g_source_attach(&source_->base, g_main_context_default());
      return;
    }
    timer_ = new QTimer;
    timer_->setSingleShot(true);
    timer_->setTimerType(Qt::PreciseTimer);
  }

  Source* source_ = nullptr;
  QTimer* timer_ = nullptr;
};

DueTime due_time;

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
  WatchConnection(x_fd);
  waiting = true;
  SettleWatch();
  due_time.Start(due_us);
  // One batch: returns once the descriptor, the due time, a posted event or
  // a window-system event has been handled.
  QCoreApplication::processEvents(QEventLoop::AllEvents | QEventLoop::WaitForMoreEvents);
  due_time.Stop();
  waiting = false;
  toolkit_ran = true;
  SettleWatch();
  return qt_ui::CoreCallsQueued();
}

bool TakeToolkitRan() {
  const bool ran = toolkit_ran;
  toolkit_ran = false;
  return ran;
}

}  // namespace linux_ui
