// SPDX-License-Identifier: MIT
#pragma once
// Turning the DAC's 6-bit values into the 8-bit values of this computer,
// for every front end and file that shows the picture.

#include <cstdint>

#include "machine/front_end.h"

namespace machine {

// Widens a 6-bit DAC value so that 0 stays 0 and 63 becomes 255.
constexpr uint8_t widen_dac(uint8_t value) { return static_cast<uint8_t>((value << 2) | (value >> 4)); }

// Fills `colours` with the 256 entries of `dac` (red, green, blue of entry i
// at 3i, 6 bits each) widened to 8 bits. `Colour` is any record of three
// bytes initialised as {red, green, blue}.
template <typename Colour>
void widen_palette(const uint8_t* dac, Colour* colours) {
  for (int i = 0; i < kScreenImagePaletteEntries; ++i) {
    colours[i] = Colour{widen_dac(dac[3 * i]), widen_dac(dac[3 * i + 1]), widen_dac(dac[3 * i + 2])};
  }
}

}  // namespace machine
