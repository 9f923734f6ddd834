#pragma once
// The processor's vector registers between library code and ours.

namespace wl {

// Clears the upper halves of the AVX registers (vzeroupper) when the processor has them. Library code
// (Qt's image and painting routines among it) may leave them dirty; until they are cleared, every switch
// between plain SSE code (ours) and AVX code (the maths library's exp) costs dozens of cycles, which made
// the trainers' sigmoids many times slower. Call it after such library code and before hot loops.
void ClearUpperVectorState();

// Whether the upper halves of the first sixteen vector registers are in use now (dirty), where the
// processor tells it (XGETBV with ECX = 1); false where it does not. For tests and diagnostics.
bool UpperVectorStateDirty();

}  // namespace wl
