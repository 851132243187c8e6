// The pack tests' shared helpers (scratch folders, whole-file reads) and the
// pack the build generated (the program's own pack, checked as shipped).
#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "support/scratch_dir.h"

// Base name of the pack in the build's runnable folder, and the resources folder.
inline std::string BuiltPack() { return WC_BUILT_PACK; }
inline std::string BuiltRes() { return WC_BUILT_RES; }
