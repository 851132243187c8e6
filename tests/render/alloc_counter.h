// Counts the program's C++ heap allocations (operator new is replaced in the
// test binary that links alloc_counter.cpp).
#pragma once

#include <cstdint>

uint64_t NewCount();
