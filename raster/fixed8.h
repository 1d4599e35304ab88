// SPDX-License-Identifier: MIT
#pragma once
// Fixed-point numbers with 8 fractional bits, as the scan conversion uses them.

#include <cstdint>

namespace raster {

// A value times 256. Held in 64 bits: wherever a 32-bit walk does not
// overflow it gives the same values, and far-off vertices cannot overflow it.
using Fixed8 = int64_t;
constexpr int kFixed8Shift = 8;

// The same in 32 bits, for 32-bit processors, where 64-bit arithmetic takes
// two or more instructions for one. Exact for a face whose corners' columns,
// rows and map coordinates all lie within +-kNarrowFixed8Limit: every
// difference times 256, every step and every accumulator (which stays
// within one step of the edge's or span's ends) is then below 2^31.
using NarrowFixed8 = int32_t;
constexpr int32_t kNarrowFixed8Limit = int32_t{1} << 21;

// Whether draw_face takes the NarrowFixed8 path for faces that fit it: on
// 32-bit processors, and in the test build that checks the path here.
#if UINTPTR_MAX == UINT32_MAX || defined(BLOB_NARROW_FIXED8)
constexpr bool kNarrowFixed8Path = true;
#else
constexpr bool kNarrowFixed8Path = false;
#endif

// True if a corner with these coordinates fits NarrowFixed8.
constexpr bool fits_narrow_fixed8(int32_t x, int32_t y, int32_t u, int32_t v) {
  auto fits = [](int32_t value) { return value > -kNarrowFixed8Limit && value < kNarrowFixed8Limit; };
  return fits(x) && fits(y) && fits(u) && fits(v);
}

// The whole number `whole` as a fixed-point value of the same type.
template <typename Fixed>
constexpr Fixed to_fixed8(Fixed whole) {
  return whole * (Fixed{1} << kFixed8Shift);
}

// numerator / denominator, truncated toward zero; denominator > 0. A 32-bit
// processor divides 64-bit numbers in a library routine many times slower
// than its own 32-bit division, which gives the same quotient whenever both
// operands fit in 32 bits, as they do for any vertex near the screen.
template <typename Fixed>
constexpr Fixed divide(Fixed numerator, Fixed denominator) {
#if UINTPTR_MAX == UINT32_MAX
  if (sizeof(Fixed) > 4 && numerator == int32_t(numerator) && denominator == int32_t(denominator)) {
    return int32_t(numerator) / int32_t(denominator);
  }
#endif
  return numerator / denominator;
}

// The whole part, rounded toward minus infinity (an arithmetic shift).
template <typename Fixed>
constexpr Fixed whole_part(Fixed value) {
  return value >> kFixed8Shift;
}

// The low 8 bits of the whole part, left in place: 256 * (whole mod 256).
constexpr Fixed8 kWholeLowByte = 0xFF00;

}  // namespace raster
