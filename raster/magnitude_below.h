// SPDX-License-Identifier: MIT
#pragma once
// An exact, NaN-proof magnitude test on floating-point bits.

#include <cstring>

namespace raster {

// |value| < limit (a positive number), false for a NaN, compared as the bits
// of the magnitude, which order as the numbers do. Exact everywhere, and
// independent of how an FPU orders a NaN (DOSBox's x87 orders it).
template <typename Real, typename Bits>
bool magnitude_below(Real value, Real limit) {
  static_assert(sizeof(Real) == sizeof(Bits));
  Bits bits, limit_bits;
  std::memcpy(&bits, &value, sizeof bits);
  std::memcpy(&limit_bits, &limit, sizeof limit_bits);
  return (bits & ~(Bits{1} << (8 * sizeof(Bits) - 1))) < limit_bits;
}

// The same for the value stored at `value`, read as bits from memory: no
// trip through the FPU.
template <typename Real, typename Bits>
bool magnitude_below_at(const Real* value, Real limit) {
  static_assert(sizeof(Real) == sizeof(Bits));
  Bits bits, limit_bits;
  std::memcpy(&bits, value, sizeof bits);
  std::memcpy(&limit_bits, &limit, sizeof limit_bits);
  return (bits & ~(Bits{1} << (8 * sizeof(Bits) - 1))) < limit_bits;
}

}  // namespace raster
