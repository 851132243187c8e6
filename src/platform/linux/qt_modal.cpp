// The toolkit's modal loops: a count of those open, and one timer, running
// while any is open, that makes the frame loop's pass.
#include "platform/linux/qt_modal.h"

#include <QApplication>
#include <QTimer>
#include <QWidget>

namespace {

struct ModalState {
  int open = 0;
  void (*pass)() = nullptr;
  int pass_ms = 40;
  QTimer* timer = nullptr;
};

ModalState& State() {
  static ModalState* state = new ModalState;
  return *state;
}

QTimer& Timer() {
  ModalState& s = State();
  if (!s.timer) {
    s.timer = new QTimer;
    QObject::connect(s.timer, &QTimer::timeout, [] {
      if (State().pass) State().pass();
    });
  }
  return *s.timer;
}

}  // namespace

namespace qt_modal {

Loop::Loop() {
  if (State().open++ == 0) Timer().start(State().pass_ms);
}

Loop::~Loop() {
  if (--State().open == 0) Timer().stop();
}

void SetPass(void (*pass)(), int interval_ms) {
  State().pass = pass;
  State().pass_ms = interval_ms > 0 ? interval_ms : 1;
  if (State().open > 0) Timer().start(State().pass_ms);
}

bool BringForward() {
  if (State().open == 0) return false;
  QWidget* open = QApplication::activePopupWidget();
  if (!open) open = QApplication::activeModalWidget();
  if (open) {
    open->raise();
    open->activateWindow();
  }
  return true;
}

}  // namespace qt_modal
