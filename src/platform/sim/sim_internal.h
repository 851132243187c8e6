// What the simulator backend's files share among themselves, apart from the
// control side that tests and windcourier-sim use (sim.h, sim_window.h,
// sim_choices.h, sim_surface.h).
#pragma once

#include <functional>

namespace sim {

// Closes the windows whose closing time (CloseWindowAfter) the clock has reached.
void CloseDueWindows();
// The clock back to 0 (sim::Reset).
void ResetClock();
// No autorun value, writing it allowed (ResetChoices).
void ResetAutorun();

// While one lives, a modal loop of the program (menu, dialog, message box)
// is open: BringOpenModalForward answers for it. No pass for the modal
// loops and none open (ResetChoices): ResetModalLoops.
class ModalLoop {
 public:
  ModalLoop();
  ~ModalLoop();
  ModalLoop(const ModalLoop&) = delete;
  ModalLoop& operator=(const ModalLoop&) = delete;
};
void ResetModalLoops();

// The host window's message queue (sim_loop.cpp). PostNow queues run for the
// main thread's next DrainMessages; HandOver queues a call made on another
// thread, to be carried out there in call order by RunHandedOver, which
// every DrainMessages runs first. ResetMessageQueue empties both.
void PostNow(std::function<void()> run);
void HandOver(std::function<void()> call);
void RunHandedOver();
void ResetMessageQueue();

// Reports a failed fatal condition on standard error and aborts.
[[noreturn]] void AssertionFailed(const char* condition, const char* file, int line);

}  // namespace sim

// Fatal check: a false condition stops the program with a report naming it.
#define WC_ASSERT(condition) \
  ((condition) ? (void)0 : ::sim::AssertionFailed(#condition, __FILE__, __LINE__))
