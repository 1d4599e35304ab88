// SPDX-License-Identifier: MIT
#include "host/terminal/terminal_capabilities.h"

#include <gtest/gtest.h>

namespace {

using host::TerminalColours;

// The entries used here all come with Debian's ncurses-base.
TEST(TerminalCapabilities, FollowTermAndColorterm) {
  struct Case {
    const char* term;
    const char* colorterm;
    // The exact message expected when no picture can be drawn.
    const char* no_picture;  // empty: a picture
    TerminalColours colours;
  };
  // COLORTERM counts only as truecolor or 24bit: with yes, xterm-256color stays at 256 colours. A
  // counting value lifts xterm from 8 colours to true colour and gives vt100 and unknown names a
  // picture, but dumb is refused either way.
  const Case cases[] = {
      {"xterm-256color", nullptr, "", TerminalColours::k256},
      {"xterm-256color", "truecolor", "", TerminalColours::kTrueColour},
      {"xterm-256color", "24bit", "", TerminalColours::kTrueColour},
      {"xterm-256color", "yes", "", TerminalColours::k256},
      {"xterm", nullptr, "", TerminalColours::k8},
      {"linux", nullptr, "", TerminalColours::k8},
      {"xterm", "truecolor", "", TerminalColours::kTrueColour},
      {"vt100", nullptr, "TERM=vt100 has no colours", TerminalColours::kTrueColour},
      {"vt100", "truecolor", "", TerminalColours::kTrueColour},
      {"dumb", nullptr, "TERM=dumb cannot place the cursor", TerminalColours::kTrueColour},
      {"dumb", "truecolor", "TERM=dumb cannot place the cursor", TerminalColours::kTrueColour},
      {"no-such-terminal-anywhere", nullptr, "TERM=no-such-terminal-anywhere is not in terminfo",
       TerminalColours::kTrueColour},
      {"no-such-terminal-anywhere", "truecolor", "", TerminalColours::kTrueColour},
      {nullptr, nullptr, "TERM does not name the terminal", TerminalColours::kTrueColour},
      {"", "truecolor", "", TerminalColours::kTrueColour},
  };
  for (const Case& c : cases) {
    const host::TerminalCapabilities got = host::terminal_capabilities(c.term, c.colorterm);
    // A std::string cannot be built from a null pointer, so unset values get a printable name.
    const std::string name = std::string(c.term ? c.term : "(unset)") + " / " + (c.colorterm ? c.colorterm : "(unset)");
    EXPECT_EQ(got.no_picture, c.no_picture) << name;
    // In rows that expect a message the colours go unchecked; their kTrueColour only fills the
    // field.
    if (got.no_picture.empty()) {
      EXPECT_EQ(got.colours, c.colours) << name;
    }
  }
}

// The basic colours: each is its own nearest, and the blob's gradient keeps
// its steps (black, blues, violet, white) in 8 and in 16 colours.
TEST(TerminalCapabilities, NearestBasicColours) {
  for (int count : {8, 16}) {
    // This also needs the first count colours to differ: of two equal ones, one index could not
    // come back.
    for (int i = 0; i < count; ++i) EXPECT_EQ(host::nearest_basic_colour(host::basic_colour(i), count), i);
  }
  struct Case {
    host::Rgb colour;
    int in8, in16;
  };
  // Only white tells the two counts apart: 7 is the best of 0 to 7, while 16 colours offer 15.
  const Case cases[] = {
      {{0, 0, 20}, 0, 0},        // the background
      {{0, 0, 150}, 4, 4},       // the gradient's blue
      {{150, 0, 255}, 5, 5},     // its violet
      {{255, 150, 255}, 7, 7},   // toward the highlight
      {{255, 255, 255}, 7, 15},  // the highlight
  };
  for (const Case& c : cases) {
    // The casts print the components as numbers, since a uint8_t would be streamed as a character.
    EXPECT_EQ(host::nearest_basic_colour(c.colour, 8), c.in8) << int(c.colour.red) << "," << int(c.colour.blue);
    EXPECT_EQ(host::nearest_basic_colour(c.colour, 16), c.in16) << int(c.colour.red) << "," << int(c.colour.blue);
  }
}

}  // namespace
