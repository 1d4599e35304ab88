// SPDX-License-Identifier: MIT
#include "host/terminal/half_block_picture.h"

#include <algorithm>
#include <array>

#include "machine/dac_colour.h"

namespace host {
namespace {

constexpr int kScreenWidth = machine::kScreenImageWidth;
constexpr int kScreenHeight = machine::kScreenImageHeight;

// Splits `screen` pixels among `dots` dots: every dot gets at least one
// pixel, neighbours share none when shrinking.
void split(int screen, int dots, std::vector<int>& start, std::vector<int>& end) {
  start.resize(dots);
  end.resize(dots);
  for (int i = 0; i < dots; ++i) {
    // 320 columns over 3 dots give [0, 106), [106, 213) and [213, 320): each end is the next
    // start, so no pixel is lost. The 64-bit product cannot overflow for large sizes.
    const int from = static_cast<int>(int64_t{i} * screen / dots);
    const int to = static_cast<int>(int64_t{i + 1} * screen / dots);
    start[i] = std::min(from, screen - 1);
    // With more dots than pixels `from` and `to` can be equal. Widening to one pixel keeps the
    // pixel count in sample() above zero, which it divides by.
    end[i] = std::max(to, start[i] + 1);
  }
}

}  // namespace

void HalfBlockSampler::resize(int width, int height) {
  // Zero or negative sizes become 1, so split() does not divide by zero.
  width_ = std::max(width, 1);
  height_ = std::max(height, 1);
  split(kScreenWidth, width_, column_start_, column_end_);
  split(kScreenHeight, height_, row_start_, row_end_);
}

// Averages after widening the palette, in 8-bit values. Before the first resize() both sizes are 0
// and the grid comes out empty.
void HalfBlockSampler::sample(const machine::ScreenImage& image, CellGrid& grid) const {
  std::array<Rgb, machine::kScreenImagePaletteEntries> colours;
  machine::widen_palette(image.palette, colours.data());
  grid.columns = width_;
  // Rounds up: 25 dots make 13 rows.
  grid.rows = (height_ + 1) / 2;
  // Clears cells left from an earlier picture; with an odd height the last row's bottom dots keep
  // this black.
  grid.cells.assign(static_cast<size_t>(grid.columns) * grid.rows, HalfBlockCell{});

  for (int dot_row = 0; dot_row < height_; ++dot_row) {
    HalfBlockCell* row = &grid.cells[static_cast<size_t>(dot_row / 2) * grid.columns];
    for (int dot_column = 0; dot_column < width_; ++dot_column) {
      // The largest sum, 320 * 200 * 255 = 16,320,000, fits in 32 bits.
      uint32_t red = 0, green = 0, blue = 0, count = 0;
      for (int y = row_start_[dot_row]; y < row_end_[dot_row]; ++y) {
        const uint8_t* pixels = image.pixels + y * kScreenWidth;
        for (int x = column_start_[dot_column]; x < column_end_[dot_column]; ++x) {
          const Rgb& c = colours[pixels[x]];
          red += c.red;
          green += c.green;
          blue += c.blue;
          ++count;
        }
      }
      // Adding half the count rounds to nearest: a sum of 7 over 4 pixels gives 9 / 4 = 2. The
      // result cannot pass 255.
      const Rgb average{static_cast<uint8_t>((red + count / 2) / count),
                        static_cast<uint8_t>((green + count / 2) / count),
                        static_cast<uint8_t>((blue + count / 2) / count)};
      (dot_row % 2 == 0 ? row[dot_column].top : row[dot_column].bottom) = average;
    }
  }
}

}  // namespace host
