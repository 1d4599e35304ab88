// SPDX-License-Identifier: MIT
// The highlight table.

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>

#include "raster/reflection_map.h"

namespace {

int entry(int row, int column) { return raster::ReflectionMap[row * 256 + column]; }

class ReflectionMapTest : public ::testing::Test {
 protected:
  // The fill value is not zero, so an entry that the build left unwritten would show up where the
  // tests expect 0.
  void SetUp() override {
    std::fill(std::begin(raster::ReflectionMap), std::end(raster::ReflectionMap), 0x5A);
    raster::build_reflection_map();  // over a dirty table, which it rewrites whole
  }
};

// Values drop by 2 per unit of distance from (128, 128): the diagonal neighbour is 256 - 2.83,
// truncated to 253, and distance 127 leaves 2.
TEST_F(ReflectionMapTest, ListedEntries) {
  EXPECT_EQ(entry(128, 128), 255);
  EXPECT_EQ(entry(128, 129), 254);
  EXPECT_EQ(entry(129, 129), 253);
  EXPECT_EQ(entry(128, 0), 0);
  EXPECT_EQ(entry(0, 0), 0);
  EXPECT_EQ(entry(128, 255), 2);
  EXPECT_EQ(entry(255, 128), 2);
  EXPECT_EQ(entry(1, 128), 2);
  EXPECT_EQ(entry(128, 1), 2);
  for (int i = 0; i < 256; ++i) {
    EXPECT_EQ(entry(0, i), 0) << "row 0, column " << i;
    EXPECT_EQ(entry(i, 0), 0) << "row " << i << ", column 0";
  }
}

TEST_F(ReflectionMapTest, OnePeakFourNeighboursAndARoundSymmetricFalloff) {
  const auto* begin = std::begin(raster::ReflectionMap);
  const auto* end = std::end(raster::ReflectionMap);
  EXPECT_EQ(std::count(begin, end, 255), 1);
  EXPECT_EQ(std::count(begin, end, 254), 4);
  for (int row = 0; row < 256; ++row) {
    for (int column = 0; column < 256; ++column) {
      // The formula gives 256 at the centre, which does not fit in a byte; the table holds 255
      // there.
      if (row == 128 && column == 128) continue;
      const double distance = std::hypot(row - 128, column - 128);
      const int expected = std::max(0, int(256.0 - 2.0 * distance));
      ASSERT_EQ(entry(row, column), expected) << "entry (" << row << ", " << column << ")";
      // An entry is at least 1 up to distance 127.5. No whole offsets lie at exactly that
      // distance, so the strict comparison loses nothing.
      EXPECT_EQ(entry(row, column) != 0, distance < 127.5);
      // Row or column 0 would mirror to 256, outside the table.
      if (row > 0 && column > 0) {  // offsets -127 ... 127 mirror about the centre
        EXPECT_EQ(entry(row, column), entry(256 - row, 256 - column));
      }
    }
  }
}

}  // namespace
