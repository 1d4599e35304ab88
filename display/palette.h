// SPDX-License-Identifier: MIT
#pragma once
// The VGA DAC's 256 colours: the user's saved, the demo's gradient installed.

#include <cstdint>

#include "pc/pc_interface.h"

namespace display {

constexpr int kPaletteEntries = pc::kDacEntries;

// The DAC entries found at start-up: red, green, blue of entry i at 3i.
extern uint8_t SavedPalette[kPaletteEntries * 3];

// Reads DAC entries 0 ... 255 into SavedPalette.
void save_palette();

// Writes the gradient into DAC entries 1 ... 255 (entry 0 keeps its colour).
void setup_palette();

// Waits for a vertical retrace, then writes SavedPalette back to the DAC.
void restore_palette();

}  // namespace display
