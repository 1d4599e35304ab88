#include "display/palette.h"

namespace display {

uint8_t SavedPalette[kPaletteEntries * 3];

void save_palette() {}
void setup_palette() {}
void restore_palette() {}

}  // namespace display
