// SPDX-License-Identifier: MIT
// The corners the rasterizer works out once a frame, against the plain
// conversion of each vertex.

#include <gtest/gtest.h>

#include <cstdio>
#include <limits>

#include "tests/raster/corner_conversion_cases.h"

namespace {

// The expected value is computed, not listed: each vertex goes through both forms of
// convert_corners and is compared with plain_corner.
TEST(RasterCorner, EveryValueOfTheSweepConvertsAsOnItsOwn) {
  // A vertex wrong in both the array call and the three-vertex call counts twice; only the first
  // five mismatches are printed.
  EXPECT_EQ(corner_cases::corner_conversion_mismatches(stderr), 0);
}

TEST(RasterCorner, FlagsAtTheLimits) {
  struct Case {
    float sx, sy, nx, ny;
    raster::RasterCorner want;
  };
  constexpr float kNaN = std::numeric_limits<float>::quiet_NaN();
  // Floats just under 2^31 are 128 apart, so this is 2147483520, the largest coordinate that still
  // converts to int32_t.
  const float below_2_31 = std::nextafter(2147483648.0f, 0.0f);
  using raster::kCornerDrawable, raster::kCornerNarrow, raster::kCornerSmall, raster::kCornerUInTable;
  // The u-in-table flag is left out because the rows with u at -3 and 256 need it clear.
  constexpr uint32_t kSmallOnScreen = kCornerDrawable | kCornerNarrow | kCornerSmall | raster::kCornerOnScreen;
  // Limits apply after truncation: sx -0.9 becomes column 0 and stays on screen, while -1.0
  // becomes -1 and loses that flag. The on-screen flag looks at x alone, so the row with y -129
  // keeps it.
  const Case cases[] = {
      // nx, ny 0: map coordinates (127, 127).
      {10.5f, -0.5f, 0, 0, {10, 0, 127, 127, kSmallOnScreen | kCornerUInTable}},
      {319.9f, 0, 0, 0, {319, 0, 127, 127, kSmallOnScreen | kCornerUInTable}},
      {320.0f, 0, 0, 0, {320, 0, 127, 127, kCornerDrawable | kCornerNarrow | kCornerSmall | kCornerUInTable}},
      {-0.9f, 0, 0, 0, {0, 0, 127, 127, kSmallOnScreen | kCornerUInTable}},
      {-1.0f, 0, 0, 0, {-1, 0, 127, 127, kCornerDrawable | kCornerNarrow | kCornerSmall | kCornerUInTable}},
      {-128.9f, 383.9f, 0, 0, {-128, 383, 127, 127, kCornerDrawable | kCornerNarrow | kCornerSmall | kCornerUInTable}},
      {384.0f, 5, 0, 0, {384, 5, 127, 127, kCornerDrawable | kCornerNarrow | kCornerUInTable}},
      {5,
       -129.0f,
       0,
       0,
       {5, -129, 127, 127, kCornerDrawable | kCornerNarrow | kCornerUInTable | raster::kCornerOnScreen}},
      {2097151.0f, 0, 0, 0, {2097151, 0, 127, 127, kCornerDrawable | kCornerNarrow | kCornerUInTable}},
      {2097152.0f, 0, 0, 0, {2097152, 0, 127, 127, kCornerDrawable | kCornerUInTable}},
      {below_2_31, -below_2_31, 0, 0, {2147483520, -2147483520, 127, 127, kCornerDrawable | kCornerUInTable}},
      {2147483648.0f, 0, 0, 0, {0, 0, 0, 0, 0}},
      {kNaN, 0, 0, 0, {0, 0, 0, 0, 0}},
      {0, 0, kNaN, 0, {0, 0, 0, 0, 0}},
      // u = trunc(nx * 130 + 127): -1 is off the table row, 256 too.
      {0, 0, -1.0f, 1.0f, {0, 0, -3, 257, kSmallOnScreen}},
      {0, 0, 128.5f / 130.0f, 0, {0, 0, 255, 127, kSmallOnScreen | kCornerUInTable}},
      {0, 0, 129.5f / 130.0f, 0, {0, 0, 256, 127, kSmallOnScreen}},
  };
  for (const Case& c : cases) {
    mesh::Vertex vertex{};
    vertex.sx = c.sx;
    vertex.sy = c.sy;
    vertex.nx = c.nx;
    vertex.ny = c.ny;
    // Left unset, so the conversion must write all five fields, zeros included, for an undrawable
    // vertex.
    raster::RasterCorner got;
    raster::convert_corners(&vertex, 1, &got);
    EXPECT_TRUE(corner_cases::same(got, c.want))
        << c.sx << " " << c.sy << " " << c.nx << " " << c.ny << ": " << got.x << " " << got.y << " " << got.u << " "
        << got.v << " flags " << got.flags;
    // Checks plain_corner against the same literals, since the sweep would pass if both
    // conversions shared a mistake.
    EXPECT_TRUE(corner_cases::same(corner_cases::plain_corner(vertex), c.want));
  }
}

}  // namespace
