// The QApplication and the two queues of the UI thread (qt_ui.h).
#include "platform/linux/linux_ui.h"

#include <unistd.h>

#include <QAbstractEventDispatcher>
#include <QApplication>
#include <QThread>

#include <cstdlib>
#include <deque>
#include <mutex>

#include "platform/linux/qt_tray.h"
#include "platform/linux/qt_ui.h"
#include "platform/linux/x11_tray_selection.h"

namespace {

struct UiState {
  QApplication* app = nullptr;  // never destroyed: other threads may still hand work over
  platform::HostWindowHandlers handlers{};
  std::mutex mutex;
  std::deque<std::function<void()>> for_core;  // guarded by mutex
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

}  // namespace

namespace linux_ui {

bool Start(int* argc, char** argv) {
  UiState& s = State();
  if (s.app) return true;
  // A QApplication made before (a test's) is adopted as it is.
  if (auto* existing = qobject_cast<QApplication*>(QCoreApplication::instance())) {
    s.app = existing;
    QApplication::setQuitOnLastWindowClosed(false);
    return true;
  }
  // A Wayland session runs the program through XWayland: the bird's window
  // is an X11 window, so the toolkit speaks X11 too.
  setenv("QT_QPA_PLATFORM", "xcb", 1);
  if (!x11_tray_selection::DisplayReachable()) return false;
  s.app = new QApplication(*argc, argv);
  // Closing a message box or the dialog must never end the program.
  QApplication::setQuitOnLastWindowClosed(false);
  // No display name: Qt would append it to every window title.
  QApplication::setApplicationName("windcourier");
  QApplication::setDesktopFileName("windcourier");
  qt_tray::WatchHosts();
  return true;
}

bool Started() { return State().app != nullptr; }

void SetHostHandlers(const platform::HostWindowHandlers& handlers) { State().handlers = handlers; }

void DispatchPending() {
  UiState& s = State();
  if (!s.app) return;
  // A wait of this pass ran them already; what came since waits for the next.
  if (!TakeToolkitRan()) {
    QCoreApplication::sendPostedEvents();
    QCoreApplication::processEvents(QEventLoop::AllEvents);
  }
  // Calls queued while one of them runs (a nested menu loop, say) wait for
  // the next pass.
  std::deque<std::function<void()>> calls;
  {
    std::lock_guard<std::mutex> lock(s.mutex);
    calls.swap(s.for_core);
  }
  for (auto& call : calls) call();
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

bool CoreCallsQueued() {
  UiState& s = State();
  std::lock_guard<std::mutex> lock(s.mutex);
  return !s.for_core.empty();
}

const platform::HostWindowHandlers& Handlers() { return State().handlers; }

}  // namespace qt_ui
