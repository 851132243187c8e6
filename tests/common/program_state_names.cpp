// Prints the name of every registered program-wide variable, one a line,
// for the state check (check_program_state.cmake). Linked with every object
// of the core's libraries, so that every registration is built.
#include <cstdio>

#include "common/program_state.h"

int main() {
  for (const std::string& name : ProgramStateNames()) std::printf("%s\n", name.c_str());
  return 0;
}
