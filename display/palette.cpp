// SPDX-License-Identifier: MIT
#include "display/palette.h"

#include "display/vga_display.h"
#include "pc/pc_interface.h"

namespace display {

uint8_t SavedPalette[kPaletteEntries * 3];

namespace {

struct Colour {
  uint8_t red, green, blue;
};

// The gradient's colour of entry `i`, 1 <= i <= 255: a blue ramp over the
// lower half, then red rising to magenta, then green rising to white.
Colour gradient_colour(int i) {
  if (i < 128) return {0, 0, static_cast<uint8_t>(i / 2)};
  if (i < 192) return {static_cast<uint8_t>(i - 128), 0, 63};
  return {63, static_cast<uint8_t>(i - 192), 63};
}

// Writes one DAC entry, giving its number first.
void write_entry(int i, uint8_t red, uint8_t green, uint8_t blue) {
  pc::outp(pc::kDacWriteIndexPort, static_cast<uint8_t>(i));
  pc::outp(pc::kDacDataPort, red);
  pc::outp(pc::kDacDataPort, green);
  pc::outp(pc::kDacDataPort, blue);
}

}  // namespace

void save_palette() {
  for (int i = 0; i < kPaletteEntries; ++i) {
    pc::outp(pc::kDacReadIndexPort, static_cast<uint8_t>(i));
    SavedPalette[3 * i] = pc::inp(pc::kDacDataPort);
    SavedPalette[3 * i + 1] = pc::inp(pc::kDacDataPort);
    SavedPalette[3 * i + 2] = pc::inp(pc::kDacDataPort);
  }
}

void setup_palette() {
  for (int i = 1; i < kPaletteEntries; ++i) {
    const Colour colour = gradient_colour(i);
    write_entry(i, colour.red, colour.green, colour.blue);
  }
}

void restore_palette() {
  wait_vertical_retrace();
  for (int i = 0; i < kPaletteEntries; ++i) {
    write_entry(i, SavedPalette[3 * i], SavedPalette[3 * i + 1], SavedPalette[3 * i + 2]);
  }
}

}  // namespace display
