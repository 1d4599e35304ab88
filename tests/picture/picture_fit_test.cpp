// SPDX-License-Identifier: MIT
#include "picture/picture_fit.h"

#include <gtest/gtest.h>

#include "picture/sharp_scaling.h"

namespace {

struct FitCase {
  int width, height;
  picture::PictureRect expected;
};

TEST(PictureFit, LargestCentred4To3) {
  const FitCase cases[] = {
      {320, 240, {0, 0, 320, 240}},        // exactly 4:3
      {1920, 1080, {240, 0, 1440, 1080}},  // wide: bars left and right
      {800, 1000, {0, 200, 800, 600}},     // tall: bars above and below
      {801, 600, {0, 0, 800, 600}},        // odd leftover goes right
      {80, 48, {8, 0, 64, 48}},            // a terminal of 80 x 24 cells, 2 dots a cell
      {1, 1, {0, 0, 1, 1}},
      {2, 1, {0, 0, 1, 1}},
      {0, 100, {0, 0, 0, 0}},
      {100, -5, {0, 0, 0, 0}},
      {2'000'000'000, 2'000'000'000, {0, 250'000'000, 2'000'000'000, 1'500'000'000}},
  };
  for (const FitCase& c : cases) {
    const picture::PictureRect r = picture::fit_picture(c.width, c.height);
    SCOPED_TRACE(testing::Message() << c.width << " x " << c.height);
    EXPECT_EQ(r.x, c.expected.x);
    EXPECT_EQ(r.y, c.expected.y);
    EXPECT_EQ(r.width, c.expected.width);
    EXPECT_EQ(r.height, c.expected.height);
  }
}

TEST(PictureFit, StaysInsideAndCloseTo4To3ForEverySmallSurface) {
  for (int w = 1; w <= 200; ++w) {
    for (int h = 1; h <= 200; ++h) {
      const picture::PictureRect r = picture::fit_picture(w, h);
      ASSERT_GE(r.x, 0);
      ASSERT_GE(r.y, 0);
      ASSERT_LE(r.x + r.width, w);
      ASSERT_LE(r.y + r.height, h);
      ASSERT_TRUE(r.width == w || r.height == h) << w << " x " << h;  // as large as fits
      ASSERT_LE(std::abs(r.width * 3 - r.height * 4), 4) << w << " x " << h;
    }
  }
}

struct PrescaleCase {
  int source, target, limit, expected;
};

TEST(SharpScaling, SmallestWholeFactorThatReachesTheTarget) {
  const PrescaleCase cases[] = {
      {320, 320, 16384, 1},                        // exact: nothing to smooth
      {320, 960, 16384, 3},                        // exact
      {200, 720, 16384, 4},                        // 3.6: enlarge 4 times, shrink the rest
      {320, 961, 16384, 4}, {320, 100, 16384, 1},  // smaller than the picture: only the smooth step
      {200, 0, 16384, 1},   {320, 3840, 2048, 6},  // the texture limit caps it
      {320, 3840, 100, 1},
  };
  for (const PrescaleCase& c : cases) {
    EXPECT_EQ(picture::integer_prescale(c.source, c.target, c.limit), c.expected)
        << c.source << " -> " << c.target << " limit " << c.limit;
  }
}

}  // namespace
