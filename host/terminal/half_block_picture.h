// SPDX-License-Identifier: MIT
#pragma once
// The PC's picture as terminal cells. Each cell shows two picture dots, one
// above the other: an upper half block with the top dot's colour in front and
// the bottom dot's behind. Terminal cells are about twice as tall as wide, so
// the dots come out about square.

#include <cstdint>
#include <vector>

#include "machine/front_end.h"

namespace host {

struct Rgb {
  uint8_t red, green, blue;
  friend bool operator==(const Rgb&, const Rgb&) = default;
};

struct HalfBlockCell {
  Rgb top, bottom;
  friend bool operator==(const HalfBlockCell&, const HalfBlockCell&) = default;
};

// A rectangle of cells, row-major, top row first.
struct CellGrid {
  int columns = 0;
  int rows = 0;
  std::vector<HalfBlockCell> cells;  // columns * rows
};

// Resamples the 320 x 200 screen to a chosen number of dots, each dot the
// average colour of the screen pixels under it.
class HalfBlockSampler {
 public:
  // Sets the picture to `width` x `height` dots (each at least 1): `width`
  // columns of (height + 1) / 2 cells.
  void resize(int width, int height);

  int width() const { return width_; }
  int height() const { return height_; }

  // Fills `grid` with `image` (mode 13h pixels and its 6-bit palette) at the
  // current size. When `height` is odd the last row's bottom dots are black.
  void sample(const machine::ScreenImage& image, CellGrid& grid) const;

 private:
  int width_ = 0;
  int height_ = 0;
  // Dot i covers screen columns [column_start_[i], column_end_[i]); rows alike.
  std::vector<int> column_start_, column_end_, row_start_, row_end_;
};

}  // namespace host
