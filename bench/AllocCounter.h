#pragma once
// AllocCounter: counts heap allocations made through operator new in the
// benchmark binary, so a benchmark can report allocations per frame. The
// binary's global operator new/delete are replaced once, in AllocCounter.cpp
// (forwarding to malloc/free); no other bench file may replace them.
// Counting is per thread and always on; read the count before and after.
#include <cstddef>

namespace benchsupport {

/// Allocations made on this thread since the program started.
size_t AllocationCount();

}  // namespace benchsupport
