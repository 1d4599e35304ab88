#pragma once
// Fixed-point numbers with 8 fractional bits, as the scan conversion uses them.

#include <cstdint>

namespace raster {

// A value times 256. Held in 64 bits: wherever a 32-bit walk does not
// overflow it gives the same values, and far-off vertices cannot overflow it.
using Fixed8 = int64_t;
constexpr int kFixed8Shift = 8;

// The whole number `whole` as a Fixed8.
constexpr Fixed8 to_fixed8(int64_t whole) { return whole * (Fixed8{1} << kFixed8Shift); }

// numerator / denominator, truncated toward zero; denominator > 0. A 32-bit
// processor divides 64-bit numbers in a library routine many times slower
// than its own 32-bit division, which gives the same quotient whenever both
// operands fit in 32 bits, as they do for any vertex near the screen.
constexpr Fixed8 divide(Fixed8 numerator, int64_t denominator) {
#if UINTPTR_MAX == UINT32_MAX
  if (numerator == int32_t(numerator) && denominator == int32_t(denominator)) {
    return int32_t(numerator) / int32_t(denominator);
  }
#endif
  return numerator / denominator;
}

// The whole part, rounded toward minus infinity (an arithmetic shift).
constexpr int64_t whole_part(Fixed8 value) { return value >> kFixed8Shift; }

// The low 8 bits of the whole part, left in place: 256 * (whole mod 256).
constexpr Fixed8 kWholeLowByte = 0xFF00;

}  // namespace raster
