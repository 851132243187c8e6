// One would-be copy of the program for the single-instance test: asks the
// backend whether another copy runs, prints "running" or "alone", then holds
// its connection (and with it any claim) until standard input closes.
//   claim_probe [--pause-before-claim]
// With --pause-before-claim it stops after looking at the claim's owner and
// before setting itself as owner: it prints "looked" and goes on when a line
// arrives on standard input. Another copy must not get between the two.
#include <X11/Xlib.h>
#include <dlfcn.h>
#include <unistd.h>

#include <cstdio>
#include <cstring>

#include "platform/platform.h"

namespace {
bool pause_before_claim = false;
}  // namespace

// Stands in for Xlib's own (the program's definition is the one the backend
// calls), which it then calls.
extern "C" int XSetSelectionOwner(Display* display, Atom selection, Window owner, Time time) {
  using Real = int (*)(Display*, Atom, Window, Time);
  static const Real real = reinterpret_cast<Real>(dlsym(RTLD_NEXT, "XSetSelectionOwner"));
  if (pause_before_claim) {
    std::printf("looked\n");
    std::fflush(stdout);
    char c = 0;
    while (read(0, &c, 1) > 0 && c != '\n') {
    }
  }
  return real(display, selection, owner, time);
}

int main(int argc, char** argv) {
  pause_before_claim = argc > 1 && std::strcmp(argv[1], "--pause-before-claim") == 0;
  const bool other = platform::ProgramWindowExists("Windcourier", "Windcourier");
  std::printf("%s\n", other ? "running" : "alone");
  std::fflush(stdout);
  char c;
  while (read(0, &c, 1) > 0) {
  }
  return 0;
}
