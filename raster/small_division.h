// SPDX-License-Identifier: MIT
#pragma once
// Division by a small divisor as a multiplication: on a 486 a 32-bit idiv
// takes 43 clocks, a multiplication by a table entry with the 3 instructions
// around it about half that.

#include <array>
#include <cstdint>

namespace raster {

// Divisors 1 ... kSmallDivisorLimit - 1, numerators of magnitude below
// kSmallNumeratorLimit: a difference of two small corners' coordinates
// times 256 (raster_corner.h).
constexpr int32_t kSmallDivisorLimit = 512;
constexpr int32_t kSmallNumeratorLimit = kSmallDivisorLimit * 256;

// reciprocal[d] = floor(2^30 / d) + 1 = (2^30 + e) / d with 1 <= e <= d.
constexpr int kReciprocalShift = 30;  // every entry below 2^31: a signed 32-bit number
constexpr std::array<int32_t, kSmallDivisorLimit> make_reciprocals() {
  std::array<int32_t, kSmallDivisorLimit> table{};
  for (int32_t d = 1; d < kSmallDivisorLimit; ++d) table[d] = int32_t((int64_t{1} << kReciprocalShift) / d + 1);
  return table;
}
inline constexpr std::array<int32_t, kSmallDivisorLimit> kReciprocals = make_reciprocals();

// numerator / denominator truncated toward zero, for |numerator| <
// kSmallNumeratorLimit and 0 < denominator < kSmallDivisorLimit.
// n * reciprocal / 2^30 = n / d + n * e / (d * 2^30), and |n| * e < 2^26,
// so the product lies within 1 / d of n / d, on the side of n's sign, and
// does not reach the next multiple of 1 / d: its floor is floor(n / d) for
// n >= 0, and for n < 0 one below the truncation (a whole n / d included),
// hence the + 1. tests/raster/small_division_test.cpp checks every pair.
constexpr int32_t divide_small(int32_t numerator, int32_t denominator) {
  // Both factors signed 32-bit numbers: one 32-bit multiplication with a
  // 64-bit product on a 32-bit processor.
  const int64_t product = int64_t{numerator} * int64_t{kReciprocals[denominator]};
  return int32_t(product >> kReciprocalShift) + int32_t(uint32_t(numerator) >> 31);
}

}  // namespace raster
