// The simulator backend's fatal assertion report, worded as the X11
// backend's: the failed condition, the file and the line on standard error.
#include <cstdio>
#include <cstdlib>

#include "platform/sim/sim_internal.h"

namespace sim {

void AssertionFailed(const char* condition, const char* file, int line) {
  std::fprintf(stderr, "Assertion failed: %s, file %s, line %d\n", condition, file, line);
  std::fflush(stderr);
  std::abort();
}

}  // namespace sim
