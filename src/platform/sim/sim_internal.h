// What the simulator backend's files share among themselves, apart from the
// control side that tests and windcourier-sim use (sim.h, sim_window.h,
// sim_choices.h, sim_surface.h).
#pragma once

namespace sim {

// Reports a failed fatal condition on standard error and aborts.
[[noreturn]] void AssertionFailed(const char* condition, const char* file, int line);

}  // namespace sim

// Fatal check: a false condition stops the program with a report naming it.
#define WC_ASSERT(condition) \
  ((condition) ? (void)0 : ::sim::AssertionFailed(#condition, __FILE__, __LINE__))
