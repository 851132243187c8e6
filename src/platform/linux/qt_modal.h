// Inside the Linux backend: what the toolkit's own modal loops (the menu, a
// message box, the dialog) share. UI thread only.
#pragma once

namespace qt_modal {

// While one lives, a modal loop of the toolkit runs: the pass (SetPass)
// runs from a timer of the toolkit's meanwhile, and BringForward answers
// for it.
class Loop {
 public:
  Loop();
  ~Loop();
  Loop(const Loop&) = delete;
  Loop& operator=(const Loop&) = delete;
};

// What runs about every interval_ms while a modal loop runs; null: nothing.
void SetPass(void (*pass)(), int interval_ms);
// Raises and activates the innermost open menu, box or dialog; false when
// no modal loop runs.
bool BringForward();

}  // namespace qt_modal
