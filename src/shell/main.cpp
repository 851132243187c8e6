// The process entry of the program on every backend but the simulator's
// (windcourier-sim has a main of its own that reads its scenario first).
#include <cstdlib>

#include "shell/program.h"

int main(int argn, char** args) {
  if (!RunProgram(argn, args)) std::_Exit(0);
  return 0;
}
