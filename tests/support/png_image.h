// SPDX-License-Identifier: MIT
#pragma once
// Reading a PNG back, as the tests look at recorded frames.

#include <png.h>

#include <cstdint>
#include <string>
#include <vector>

namespace test {

struct PngImage {
  std::string error;  // empty when read
  int width = 0, height = 0, colour_type = -1, bit_depth = 0;
  png_uint_32 x_per_unit = 0, y_per_unit = 0;  // the pHYs chunk, 0 when absent
  int unit = -1;
  std::vector<uint8_t> palette;  // red, green, blue per entry
  std::vector<uint8_t> pixels;   // row-major indices; only for 8-bit indexed pictures
};

// Reads the PNG at `path`; `error` says why when it cannot be read.
PngImage read_png(const std::string& path);

// Whether `image` is a 320 x 200 8-bit indexed picture, as recorded frames are.
bool is_recorded_frame(const PngImage& image);

}  // namespace test
