// One would-be copy of the program for the single-instance test: asks the
// backend whether another copy runs, prints "running" or "alone", then holds
// its connection (and with it any claim) until standard input closes.
#include <unistd.h>

#include <cstdio>

#include "platform/platform.h"

int main() {
  const bool other = platform::ProgramWindowExists("Windcourier", "Windcourier");
  std::printf("%s\n", other ? "running" : "alone");
  std::fflush(stdout);
  char c;
  while (read(0, &c, 1) > 0) {
  }
  return 0;
}
