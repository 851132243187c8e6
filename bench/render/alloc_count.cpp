// Counting allocators: operator new is replaced, malloc/calloc/realloc are
// wrapped at link time (-Wl,--wrap) for the objects linked into this program.
#include "alloc_count.h"

#include <atomic>
#include <cstdlib>
#include <new>

namespace {
// Only goes up, since freeing memory leaves it alone, so callers subtract two readings. Atomic
// because any thread may allocate.
std::atomic<uint64_t> allocations{0};
}

uint64_t AllocationCount() { return allocations.load(); }

extern "C" {
// With --wrap=malloc the linker resolves __real_malloc to the library's own malloc.
void* __real_malloc(size_t size);
void* __real_calloc(size_t n, size_t size);
void* __real_realloc(void* p, size_t size);

void* __wrap_malloc(size_t size) {
  ++allocations;
  return __real_malloc(size);
}
void* __wrap_calloc(size_t n, size_t size) {
  ++allocations;
  return __real_calloc(n, size);
}
void* __wrap_realloc(void* p, size_t size) {
  ++allocations;
  return __real_realloc(p, size);
}
}

void* operator new(size_t size) {
  ++allocations;
  // Calling malloc here would go through __wrap_malloc and count one new twice. Size 0 becomes 1
  // because malloc(0) may return null, which would be thrown as bad_alloc.
  if (void* p = __real_malloc(size ? size : 1)) return p;
  throw std::bad_alloc();
}
// Adds nothing itself, as the scalar form already counts.
void* operator new[](size_t size) { return operator new(size); }
void* operator new(size_t size, const std::nothrow_t&) noexcept {
  ++allocations;
  return __real_malloc(size ? size : 1);
}
void* operator new[](size_t size, const std::nothrow_t& tag) noexcept { return operator new(size, tag); }
// free matches the __real_malloc behind every operator new here.
void operator delete(void* p) noexcept { std::free(p); }
void operator delete[](void* p) noexcept { std::free(p); }
void operator delete(void* p, size_t) noexcept { std::free(p); }
void operator delete[](void* p, size_t) noexcept { std::free(p); }
