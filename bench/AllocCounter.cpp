/*
 * Replaces the global new and delete forms below with malloc and free, counting requests per
 * thread, so the difference between two readings gives the allocations made in between.
 */
#include "AllocCounter.h"

#include <cstdlib>
#include <new>

namespace {
// Per thread, so counting needs no lock and other threads' allocations stay out of a reading.
thread_local size_t g_allocations = 0;

void* Allocate(std::size_t size) {
  ++g_allocations;
  // malloc(0) may return null, which AllocateOrThrow would take for failure.
  return std::malloc(size == 0 ? 1 : size);
}

void* AllocateOrThrow(std::size_t size) {
  void* p = Allocate(size);
  if (!p) throw std::bad_alloc();
  return p;
}
}  // namespace

// Every plain and array form, so each allocation is paired with its own release.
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

namespace benchsupport {

// Covers the calling thread only; releases do not lower it, and failed requests count too.
size_t AllocationCount() { return g_allocations; }

}  // namespace benchsupport
