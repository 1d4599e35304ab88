// SPDX-License-Identifier: MIT
// The shared sine and cosine against this computer's C library, float-rounded
// as the transform uses them: every build turns the mesh by the host's matrix.

#include <gtest/gtest.h>

#include <bit>
#include <cmath>
#include <cstdint>
#include <random>

#include "geometry/sine_cosine.h"

namespace {

// Counts the angles whose float-rounded sine or cosine differs in any bit
// from the C library's; reports the first few.
struct Comparison {
  int64_t compared = 0, differing = 0;
  void check(double angle) {
    const geometry::SineCosine ours = geometry::sine_cosine(angle);
    const float sine = float(std::sin(angle)), cosine = float(std::cos(angle));
    ++compared;
    if (std::bit_cast<uint32_t>(ours.sine) != std::bit_cast<uint32_t>(sine) ||
        std::bit_cast<uint32_t>(ours.cosine) != std::bit_cast<uint32_t>(cosine)) {
      if (++differing <= 5) {
        ADD_FAILURE() << std::hexfloat << "angle " << angle << ": " << ours.sine << ", " << ours.cosine << " against "
                      << sine << ", " << cosine;
      }
    }
  }
};

TEST(SineCosine, TheDriversAnglesAndSpecialValues) {
  Comparison c;
  for (double angle : {0.03f, 0.05f, 0.02f, -0.03f, 0.0f, -0.0f, 1e-30f, -1e-9f, 0.785398f, 0.7853982f, 1.5707964f,
                       3.1415927f, -3.1415927f, 4.712389f, 6.2831855f, 100.0f, 1e5f}) {
    c.check(angle);
  }
  EXPECT_EQ(c.differing, 0);
  EXPECT_TRUE(std::signbit(geometry::sine_cosine(-0.0).sine));
  EXPECT_TRUE(std::isnan(geometry::sine_cosine(NAN).sine));
  EXPECT_TRUE(std::isnan(geometry::sine_cosine(INFINITY).cosine));
}

TEST(SineCosine, EveryFloatAngleNearZeroAndAcrossTheQuadrants) {
  Comparison c;
  // Each float from 2^-12 to 2^-1 in steps of 61 ulps, both signs, then
  // every 997th float from 0.5 to 64.
  for (float a = 0x1p-12f; a < 0.5f; a = std::bit_cast<float>(std::bit_cast<uint32_t>(a) + 61)) {
    c.check(a);
    c.check(-a);
  }
  for (float a = 0.5f; a < 64.0f; a = std::bit_cast<float>(std::bit_cast<uint32_t>(a) + 997)) c.check(a);
  EXPECT_EQ(c.differing, 0) << "of " << c.compared;
}

TEST(SineCosine, RandomDoublesUpToTheReductionLimit) {
  Comparison c;
  std::mt19937_64 random(14);
  std::uniform_real_distribution<double> small(-8.0, 8.0), large(-8e5, 8e5);
  for (int i = 0; i < 300000; ++i) {
    c.check(small(random));
    c.check(large(random));
  }
  EXPECT_EQ(c.differing, 0) << "of " << c.compared;
}

}  // namespace
