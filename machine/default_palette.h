// SPDX-License-Identifier: MIT
#pragma once
// The palettes the video BIOS loads into the DAC when it sets a mode.
//
// Mode 13h: entries 0-15 the 16 CGA colours, 16-31 a grey ramp from black to
// white, 32-247 nine rings of 24 hues (three intensities, each at three
// saturations), 248-255 black. Mode 03h: the 16 CGA colours in entries 0-15,
// the rest black. Entry 0 is black in both.

#include "machine/vga_dac.h"

namespace machine {

// Loads the default palette of `mode` (13h or 03h) into all 256 entries of `dac`.
void load_default_palette(int mode, VgaDac& dac);

}  // namespace machine
