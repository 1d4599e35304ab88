// SPDX-License-Identifier: MIT
#pragma once
// What a terminal can show, as its description says: the terminfo entry
// that TERM names, and COLORTERM.

#include <string>

#include "host/terminal/half_block_picture.h"

namespace host {

enum class TerminalColours {
  kTrueColour,  // any red, green, blue
  k256,         // the 256-colour palette: its 6 x 6 x 6 cube and grey ramp
  k16,          // the eight colours and their bright forms
  k8,           // the eight colours
};

struct TerminalCapabilities {
  // Empty when the picture can be shown, else why not ("TERM=dumb cannot
  // place the cursor").
  std::string no_picture;
  TerminalColours colours = TerminalColours::kTrueColour;
};

// COLORTERM "truecolor" or "24bit" means truecolour. Otherwise the entry's
// colour count: the 256-colour palette from 256 up (but not millions), 16
// colours from 16, 8 from 8. No picture where the entry cannot place the
// cursor, where it has fewer than 8 colours, or where terminfo does not know
// the terminal (or TERM is unset), unless COLORTERM says truecolour: a
// terminal that says so itself takes the usual sequences. Null means unset.
TerminalCapabilities terminal_capabilities(const char* term, const char* colorterm);

// The palette entry (16 to 255) nearest to `colour`, and that entry's colour.
int nearest_palette_entry(const Rgb& colour);
Rgb palette_entry_colour(int entry);

// Of the first `count` (8 or 16) of the terminal's basic colours (0 black,
// 1 red ... 7 white, 8 to 15 their bright forms, as xterm shows them), the
// one nearest to `colour`, and that colour.
int nearest_basic_colour(const Rgb& colour, int count);
Rgb basic_colour(int entry);

// The number of the colour the terminal is sent for `colour` at `depth`
// (not for truecolour), and the colour it then shows.
int terminal_colour_number(const Rgb& colour, TerminalColours depth);
Rgb terminal_colour(int number, TerminalColours depth);

}  // namespace host
