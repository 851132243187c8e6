// Replaced global operator new and delete that count allocations.
#include "alloc_counter.h"

#include <atomic>
#include <cstdlib>
#include <new>

namespace {
// Atomic because several threads may allocate at once, and constant-initialised, so allocations by
// static constructors before main count too.
std::atomic<uint64_t> count{0};
}

uint64_t NewCount() { return count.load(); }

// malloc(0) may return null, which would look like exhausted memory, so a zero size asks for one
// byte.
void* operator new(size_t size) {
  ++count;
  if (void* p = std::malloc(size ? size : 1)) return p;
  throw std::bad_alloc();
}
// Forwards without counting, as the callee already counts.
void* operator new[](size_t size) { return operator new(size); }
void* operator new(size_t size, const std::nothrow_t&) noexcept {
  ++count;
  return std::malloc(size ? size : 1);
}
void* operator new[](size_t size, const std::nothrow_t& tag) noexcept { return operator new(size, tag); }
void operator delete(void* p) noexcept { std::free(p); }
void operator delete[](void* p) noexcept { std::free(p); }
void operator delete(void* p, size_t) noexcept { std::free(p); }
void operator delete[](void* p, size_t) noexcept { std::free(p); }
