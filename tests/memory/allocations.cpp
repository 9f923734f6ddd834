/*
 * Replaces the test program's global operator new and delete so that every block comes from malloc
 * or posix_memalign and its usable size is added to gHeld, which raises gPeak whenever it passes
 * it. A nonzero gLargestAllocation makes any larger request fail before anything is allocated.
 * AllocationLimit sets that limit for a scope, and HeapPeak resets the peak to the bytes held now
 * and reports the rise above them.
 */
#include "memory/allocations.h"

#include <malloc.h>

#include <algorithm>
#include <atomic>
#include <cstdlib>
#include <new>

namespace {

// 0: no limit; else an allocation of more bytes fails as an exhausted memory does.
std::atomic<std::size_t> gLargestAllocation{0};
// The bytes held now and the most held at once (as the C library counts a block).
std::atomic<std::size_t> gHeld{0};
std::atomic<std::size_t> gPeak{0};

void Count(void* p) {
  // The usable size is counted rather than the request, so Free subtracts exactly what Count added
  // for the same block.
  const std::size_t size = malloc_usable_size(p);
  const std::size_t held = gHeld.fetch_add(size, std::memory_order_relaxed) + size;
  std::size_t peak = gPeak.load(std::memory_order_relaxed);
  // On failure compare_exchange_weak reloads peak, so the loop ends once another thread has stored
  // a peak at least this high; concurrent counts never lower it.
  while (held > peak && !gPeak.compare_exchange_weak(peak, held, std::memory_order_relaxed)) {
  }
}

void Free(void* p) noexcept {
  if (!p) return;
  gHeld.fetch_sub(malloc_usable_size(p), std::memory_order_relaxed);
  std::free(p);
}

void* Allocate(std::size_t n, std::size_t alignment = 0) {
  const std::size_t limit = gLargestAllocation.load(std::memory_order_relaxed);
  // Checked before allocating, so a refused request changes no count.
  if (limit != 0 && n > limit) throw std::bad_alloc();
  void* p = nullptr;
  // Alignments up to max_align_t are already met by malloc.
  if (alignment > alignof(std::max_align_t)) {
    // A zero-byte request still gets a distinct non-null block, since n ? n : 1 asks for one byte.
    if (posix_memalign(&p, alignment, n ? n : 1) != 0) p = nullptr;
  } else {
    p = std::malloc(n ? n : 1);
  }
  if (!p) throw std::bad_alloc();
  Count(p);
  return p;
}

void* AllocateOrNull(std::size_t n, std::size_t alignment = 0) noexcept {
  try {
    // Both the limit and real exhaustion become nullptr for the nothrow forms.
    return Allocate(n, alignment);
  } catch (const std::bad_alloc&) {
    return nullptr;
  }
}

}  // namespace

void* operator new(std::size_t n) { return Allocate(n); }
void* operator new[](std::size_t n) { return Allocate(n); }
void* operator new(std::size_t n, const std::nothrow_t&) noexcept { return AllocateOrNull(n); }
void* operator new[](std::size_t n, const std::nothrow_t&) noexcept { return AllocateOrNull(n); }
void* operator new(std::size_t n, std::align_val_t a) { return Allocate(n, static_cast<std::size_t>(a)); }
void* operator new[](std::size_t n, std::align_val_t a) { return Allocate(n, static_cast<std::size_t>(a)); }
void* operator new(std::size_t n, std::align_val_t a, const std::nothrow_t&) noexcept {
  return AllocateOrNull(n, static_cast<std::size_t>(a));
}
void* operator new[](std::size_t n, std::align_val_t a, const std::nothrow_t&) noexcept {
  return AllocateOrNull(n, static_cast<std::size_t>(a));
}
// Every delete form ignores size and alignment: Free reads the block's size itself, and free
// releases both malloc and posix_memalign blocks.
void operator delete(void* p) noexcept { Free(p); }
void operator delete[](void* p) noexcept { Free(p); }
void operator delete(void* p, std::size_t) noexcept { Free(p); }
void operator delete[](void* p, std::size_t) noexcept { Free(p); }
void operator delete(void* p, const std::nothrow_t&) noexcept { Free(p); }
void operator delete[](void* p, const std::nothrow_t&) noexcept { Free(p); }
void operator delete(void* p, std::align_val_t) noexcept { Free(p); }
void operator delete[](void* p, std::align_val_t) noexcept { Free(p); }
void operator delete(void* p, std::size_t, std::align_val_t) noexcept { Free(p); }
void operator delete[](void* p, std::size_t, std::align_val_t) noexcept { Free(p); }
void operator delete(void* p, std::align_val_t, const std::nothrow_t&) noexcept { Free(p); }
void operator delete[](void* p, std::align_val_t, const std::nothrow_t&) noexcept { Free(p); }

namespace wl::test {

AllocationLimit::AllocationLimit(std::size_t bytes) { gLargestAllocation = bytes; }
AllocationLimit::~AllocationLimit() { gLargestAllocation = 0; }

HeapPeak::HeapPeak() : start_(gHeld.load()) { gPeak = start_; }
// With start 1000 and peak 1500 this gives 500; min keeps the result at 0 rather than wrapping if
// gPeak is below start_.
std::size_t HeapPeak::Bytes() const { return gPeak.load() - std::min(start_, gPeak.load()); }

}  // namespace wl::test
