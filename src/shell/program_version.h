// The program's version and the project's web address, as the build sets
// them (the CMake project's VERSION and WC_HOMEPAGE_URL).
#pragma once

const char* ProgramVersion();
// Empty when the project has no address.
const char* ProjectAddress();
