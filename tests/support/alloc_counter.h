#pragma once

#include <cstddef>

namespace test_support {

// Heap allocations seen on this thread since the last arm().
// Counting covers operator new/delete (all forms) and malloc-family calls
// routed through them; nothing else.
class AllocationScope {
 public:
  AllocationScope();
  ~AllocationScope();
  AllocationScope(const AllocationScope&) = delete;
  AllocationScope& operator=(const AllocationScope&) = delete;

  std::size_t allocations() const;
  std::size_t deallocations() const;
};

}  // namespace test_support
