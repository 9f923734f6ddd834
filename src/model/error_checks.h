#pragma once
// The checks the error functions make on what they return.
#include <cmath>

#include "platform/errors.h"

namespace wl {

// The error as computed; a value beyond the range of double (or not a number) is an overflow.
inline double FiniteError(double e) {
  if (!std::isfinite(e)) throw FloatError("Floating point overflow in the error function");
  return e;
}

// count / of, a share of the evaluated vectors; no vectors to evaluate is an invalid operation.
inline double VectorShare(double count, int of) {
  if (of <= 0) throw FloatError("Invalid floating point operation: no vectors to evaluate");
  return count / of;
}

// A staircase function of no steps has no values: refused, saying which field gives the steps.
[[noreturn]] inline void ThrowNoStairs() {
  throw FloatError("Invalid floating point operation: a staircase of 0 steps; set \"Steps\" to 1 or more");
}

}  // namespace wl
