#pragma once
// The allocation functions of the memory tests: this program's own operator new and delete, which can
// fail every allocation above a limit (a memory that runs out) and count the bytes held at once.
#include <cstddef>

namespace wl::test {

// Every allocation of more bytes fails as an exhausted memory does, for the scope of the object.
struct AllocationLimit {
  explicit AllocationLimit(std::size_t bytes);
  ~AllocationLimit();
  AllocationLimit(const AllocationLimit&) = delete;
  AllocationLimit& operator=(const AllocationLimit&) = delete;
};

// The most bytes the program's allocations held at once beyond what they held when the object was made.
class HeapPeak {
 public:
  HeapPeak();
  std::size_t Bytes() const;

 private:
  std::size_t start_;
};

}  // namespace wl::test
