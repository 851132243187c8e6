// The QApplication, the wait that serves the X connection and the toolkit
// together, and the two queues of the UI thread (qt_ui.h).
#include "platform/linux/linux_ui.h"

#include <unistd.h>

#include <QAbstractEventDispatcher>
#include <QApplication>
#include <QSocketNotifier>
#include <QThread>
#include <QTimer>

#include <cstdlib>
#include <deque>
#include <mutex>

#include "platform/linux/qt_tray.h"
#include "platform/linux/qt_ui.h"
#include "platform/linux/x_tray_selection.h"

namespace {

struct UiState {
  QApplication* app = nullptr;  // never destroyed: other threads may still hand work over
  platform::HostWindowHandlers handlers{};
  std::mutex mutex;
  std::deque<std::function<void()>> for_core;  // guarded by mutex
  QSocketNotifier* x_notifier = nullptr;
  QTimer* due_timer = nullptr;
};

UiState& State() {
  static UiState* state = new UiState;
  return *state;
}

// The toolkit on the process's main thread, for a program that did not
// start it itself; QApplication keeps a reference to its argument count.
void StartOnMainThread() {
  if (State().app || gettid() != getpid()) return;
  static int argc = 1;
  static char name[] = "windcourier";
  static char* argv[] = {name, nullptr};
  linux_ui::Start(&argc, argv);
}

bool CoreCallsQueued() {
  UiState& s = State();
  std::lock_guard<std::mutex> lock(s.mutex);
  return !s.for_core.empty();
}

}  // namespace

namespace linux_ui {

bool Start(int* argc, char** argv) {
  UiState& s = State();
  if (s.app) return true;
  // A Wayland session runs the program through XWayland: the bird's window
  // is an X11 window, so the toolkit speaks X11 too.
  setenv("QT_QPA_PLATFORM", "xcb", 1);
  if (!x_tray_selection::DisplayReachable()) return false;
  s.app = new QApplication(*argc, argv);
  // Closing a message box or the dialog must never end the program.
  QApplication::setQuitOnLastWindowClosed(false);
  // No display name: Qt would append it to every window title.
  QApplication::setApplicationName("windcourier");
  QApplication::setDesktopFileName("windcourier");
  s.due_timer = new QTimer;
  s.due_timer->setSingleShot(true);
  s.due_timer->setTimerType(Qt::PreciseTimer);
  qt_tray::WatchHosts();
  return true;
}

bool Started() { return State().app != nullptr; }

void SetHostHandlers(const platform::HostWindowHandlers& handlers) { State().handlers = handlers; }

void DispatchPending() {
  UiState& s = State();
  if (!s.app) return;
  QCoreApplication::sendPostedEvents();
  QCoreApplication::processEvents(QEventLoop::AllEvents);
  // Calls queued while one of them runs (a nested menu loop, say) wait for
  // the next pass.
  std::deque<std::function<void()>> calls;
  {
    std::lock_guard<std::mutex> lock(s.mutex);
    calls.swap(s.for_core);
  }
  for (auto& call : calls) call();
}

void WaitUntil(uint64_t due_us, int x_fd) {
  UiState& s = State();
  const uint64_t now = platform::MonotonicMicroseconds();
  if (now >= due_us || !s.app || CoreCallsQueued()) return;
  if (!s.x_notifier || s.x_notifier->socket() != x_fd) {
    delete s.x_notifier;
    s.x_notifier = x_fd >= 0 ? new QSocketNotifier(x_fd, QSocketNotifier::Read) : nullptr;
  }
  // The notifier is live only inside this wait: a nested loop (the menu, a
  // dialog) would otherwise spin on an X connection nobody reads meanwhile.
  if (s.x_notifier) s.x_notifier->setEnabled(true);
  const uint64_t ms = (due_us - now + 999) / 1000;
  s.due_timer->start(static_cast<int>(ms > 60000 ? 60000 : ms));
  // One batch: returns once the socket, the timer, a posted event or a
  // window-system event has been handled.
  QCoreApplication::processEvents(QEventLoop::AllEvents | QEventLoop::WaitForMoreEvents);
  s.due_timer->stop();
  if (s.x_notifier) s.x_notifier->setEnabled(false);
}

}  // namespace linux_ui

namespace qt_ui {

bool OnUiThread() {
  StartOnMainThread();
  UiState& s = State();
  return s.app && QThread::currentThread() == s.app->thread();
}

void RunOnUiThread(std::function<void()> task) {
  UiState& s = State();
  if (OnUiThread()) {
    // What other threads handed over comes first, keeping the call order.
    QCoreApplication::sendPostedEvents(s.app, QEvent::MetaCall);
    task();
    return;
  }
  if (!s.app) return;
  QMetaObject::invokeMethod(s.app, std::move(task), Qt::QueuedConnection);
}

void QueueForCore(std::function<void()> call) {
  UiState& s = State();
  {
    std::lock_guard<std::mutex> lock(s.mutex);
    s.for_core.push_back(std::move(call));
  }
  // Wakes a WaitUntil blocked in the event dispatcher.
  if (s.app) QAbstractEventDispatcher::instance(s.app->thread())->wakeUp();
}

const platform::HostWindowHandlers& Handlers() { return State().handlers; }

}  // namespace qt_ui
