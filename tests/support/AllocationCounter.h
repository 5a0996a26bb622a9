#pragma once
// AllocationCounter: counts heap allocations made through operator new on the
// calling thread while a scope is open, so a test can check that a steady-state
// update allocates nothing. The test binary's global operator new/delete are
// replaced once, in AllocationCounter.cpp (forwarding to malloc/free); no other
// file may replace them.
#include <cstddef>

namespace testsupport {

class AllocationCounter {
 public:
  AllocationCounter();
  ~AllocationCounter();
  AllocationCounter(const AllocationCounter&) = delete;
  AllocationCounter& operator=(const AllocationCounter&) = delete;

  /// Allocations on this thread since the scope opened.
  size_t Count() const;

 private:
  size_t startCount_;
  bool wasCounting_;
};

}  // namespace testsupport
