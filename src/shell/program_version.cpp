#include "shell/program_version.h"

const char* ProgramVersion() { return WC_VERSION; }
const char* ProjectAddress() { return WC_PROJECT_ADDRESS; }
