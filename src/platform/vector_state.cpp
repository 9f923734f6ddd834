#include "platform/vector_state.h"

#if defined(__x86_64__) || defined(__i386__)
#include <cpuid.h>
#include <immintrin.h>
#endif

namespace wl {

#if defined(__x86_64__) || defined(__i386__)
namespace {

__attribute__((target("avx"))) void ZeroUpper() { _mm256_zeroupper(); }

// Read while the program starts: the processor's features are looked up first.
const bool kHasAvx = [] {
  __builtin_cpu_init();
  return __builtin_cpu_supports("avx") != 0;
}();

// XGETBV with ECX = 1 gives the state components in use (CPUID leaf 0xD, sub-leaf 1, EAX bit 2).
const bool kCanReadInUse = [] {
  unsigned a = 0, b = 0, c = 0, d = 0;
  return kHasAvx && __get_cpuid_count(0xD, 1, &a, &b, &c, &d) && (a & 4u) != 0;
}();

}  // namespace

void ClearUpperVectorState() {
  if (kHasAvx) ZeroUpper();
}

bool UpperVectorStateDirty() {
  if (!kCanReadInUse) return false;
  unsigned lo = 0, hi = 0;
  __asm__ __volatile__("xgetbv" : "=a"(lo), "=d"(hi) : "c"(1u));
  // Bit 2: the upper halves of YMM0-15; bit 6: the upper halves of ZMM0-15. (The registers 16-31 of
  // AVX-512, bit 7, cost nothing to plain SSE code.)
  return (lo & 0x44u) != 0;
}
#else
void ClearUpperVectorState() {}
bool UpperVectorStateDirty() { return false; }
#endif

}  // namespace wl
