// SPDX-License-Identifier: MIT
#pragma once
// One recorded frame as a PNG file: 320 x 200, 8-bit indexed, the DAC's 256
// colours widened to 8 bits as the palette, and a pHYs chunk giving the 5:6
// pixel aspect of the 4:3 screen.

#include <cstdint>
#include <string>

namespace record {

// Writes `pixels` (320 x 200 palette indices) with `dac` (256 entries of
// 6-bit red, green, blue) to `path`, whole or not at all: the file is
// written as `path` + ".tmp" and renamed once complete. On failure returns
// false and says why in `error`; neither file is left, and an earlier file
// at `path` stays as it was.
bool write_png_frame(const std::string& path, const uint8_t* pixels, const uint8_t* dac, std::string& error);

}  // namespace record
