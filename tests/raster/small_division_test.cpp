// SPDX-License-Identifier: MIT
// Division by multiplying with a reciprocal, against the plain division, for
// every divisor and numerator it accepts.

#include <gtest/gtest.h>

#include <cstdint>

#include "raster/small_division.h"

namespace {

using raster::divide_small;
using raster::kSmallDivisorLimit;
using raster::kSmallNumeratorLimit;

constexpr int32_t kLowest = -(kSmallNumeratorLimit - 1);
constexpr int32_t kHighest = kSmallNumeratorLimit - 1;

// Every numerator: the plain quotient is constant on runs of numerators, and
// on a run that does not cross 0 divide_small is monotone (a positive
// multiplier, then a correction fixed by the sign), so it equals the plain
// quotient on the whole run when it does at both of the run's ends. The runs
// of d: [k d, k d + d - 1] above 0, [-(k d + d - 1), -k d] below it, and
// [-(d - 1), -1], [0, d - 1] around it; all of them, cut to the range, are
// checked at both ends.
TEST(SmallDivision, EveryDivisorAtBothEndsOfEveryRunOfEqualQuotients) {
  for (int32_t d = 1; d < kSmallDivisorLimit; ++d) {
    int64_t failures = 0;
    auto check = [&](int64_t n) {
      if (n < kLowest || n > kHighest) return;
      if (divide_small(int32_t(n), d) != int32_t(n) / d) {
        if (++failures <= 3) ADD_FAILURE() << n << " / " << d << ": " << divide_small(int32_t(n), d);
      }
    };
    for (int64_t start = 0; start <= kHighest; start += d) {
      check(start);
      check(start + d - 1);
      check(-start);
      check(-(start + d - 1));
    }
    check(-1);
    check(kLowest);
    check(kHighest);
    ASSERT_EQ(failures, 0) << "divisor " << d;
  }
}

// The argument above, tested where it is cheap: every numerator for the
// smallest divisors (the commonest spans and edges) and the largest.
TEST(SmallDivision, EveryNumeratorForTheSmallestAndLargestDivisors) {
  const int32_t divisors[] = {1, 2, 3, 4, 5, 6, 7, 8, 9, 10, 255, 256, 257, 320, kSmallDivisorLimit - 1};
  for (int32_t d : divisors) {
    int64_t failures = 0;
    for (int32_t n = kLowest; n <= kHighest; ++n) {
      if (divide_small(n, d) != n / d && ++failures <= 3) ADD_FAILURE() << n << " / " << d;
    }
    ASSERT_EQ(failures, 0) << "divisor " << d;
  }
}

// Where the table's error bound would break: the largest numerator times the
// largest reciprocal error stays below 2^31.
TEST(SmallDivision, TheErrorBoundHoldsForTheWholeRange) {
  for (int32_t d = 1; d < kSmallDivisorLimit; ++d) {
    const uint64_t e = uint64_t(raster::kReciprocals[d]) * uint64_t(d) - (uint64_t{1} << raster::kReciprocalShift);
    ASSERT_GE(e, 1u) << d;
    ASSERT_LE(e, uint64_t(d)) << d;
    ASSERT_LT(uint64_t(kHighest) * e, uint64_t{1} << raster::kReciprocalShift) << d;
  }
}

}  // namespace
