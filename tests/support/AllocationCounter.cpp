/*
 * Replaces the global allocation operators with malloc and free, and counts calls to operator new
 * while the thread's flag is on. A scope notes the running total when it opens and reports the
 * difference, so the total is never reset.
 */
#include "support/AllocationCounter.h"

#include <cstdlib>
#include <new>

namespace {
// Kept per thread, so allocations on other threads neither disturb a count nor need locking.
thread_local size_t g_allocations = 0;
thread_local bool g_counting = false;

void* Allocate(std::size_t size) {
  if (g_counting) ++g_allocations;
  // malloc(0) may return null, which callers would take for a failed allocation.
  if (size == 0) size = 1;
  return std::malloc(size);
}

void* AllocateOrThrow(std::size_t size) {
  void* p = Allocate(size);
  if (!p) throw std::bad_alloc();
  return p;
}
}  // namespace

// Every plain and array form, so each allocation is paired with its own release
// (sanitizer builds check that pairing).
void* operator new(std::size_t size) { return AllocateOrThrow(size); }
void* operator new[](std::size_t size) { return AllocateOrThrow(size); }
void* operator new(std::size_t size, const std::nothrow_t&) noexcept { return Allocate(size); }
void* operator new[](std::size_t size, const std::nothrow_t&) noexcept { return Allocate(size); }
void operator delete(void* p) noexcept { std::free(p); }
void operator delete[](void* p) noexcept { std::free(p); }
void operator delete(void* p, std::size_t) noexcept { std::free(p); }
void operator delete[](void* p, std::size_t) noexcept { std::free(p); }
void operator delete(void* p, const std::nothrow_t&) noexcept { std::free(p); }
void operator delete[](void* p, const std::nothrow_t&) noexcept { std::free(p); }

namespace testsupport {

AllocationCounter::AllocationCounter() : startCount_(g_allocations), wasCounting_(g_counting) { g_counting = true; }

// Restoring the earlier flag keeps an enclosing scope counting after an inner one closes.
AllocationCounter::~AllocationCounter() { g_counting = wasCounting_; }

size_t AllocationCounter::Count() const { return g_allocations - startCount_; }

}  // namespace testsupport
