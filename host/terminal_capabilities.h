#pragma once
// What a terminal can show, as its description says: the terminfo entry
// that TERM names, and COLORTERM.

#include <string>

#include "host/half_block_picture.h"

namespace host {

enum class TerminalColours {
  kTrueColour,  // any red, green, blue
  k256,         // the 256-colour palette: its 6 x 6 x 6 cube and grey ramp
};

struct TerminalCapabilities {
  bool places_cursor = true;  // can move the cursor to any cell
  TerminalColours colours = TerminalColours::kTrueColour;
};

// COLORTERM "truecolor" or "24bit" means truecolour. Otherwise a terminal
// whose entry has 256 colours (but not millions) gets the palette; any
// other, or one terminfo does not know, truecolour as ever. An entry without
// cursor addressing (TERM=dumb) cannot show the picture. Null means unset.
TerminalCapabilities terminal_capabilities(const char* term, const char* colorterm);

// The palette entry (16 to 255) nearest to `colour`, and that entry's colour.
int nearest_palette_entry(const Rgb& colour);
Rgb palette_entry_colour(int entry);

}  // namespace host
