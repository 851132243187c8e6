// Counts the heap allocations made by the benchmark's own statically linked
// code: operator new and the wrapped malloc, calloc and realloc.
#pragma once

#include <cstdint>

uint64_t AllocationCount();
