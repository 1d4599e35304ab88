// SPDX-License-Identifier: MIT
#include "host/terminal/terminal_capabilities.h"

#include <curses.h>
#include <term.h>

#include <algorithm>
#include <cstdlib>
#include <cstring>

namespace host {
namespace {

// The steps are uneven, so the nearest level is found by search and not by division.
constexpr int kCubeLevels[6] = {0, 95, 135, 175, 215, 255};
// Entries 16 to 231 are the 6 x 6 x 6 cube, 232 to 255 the greys.
constexpr int kCubeStart = 16, kGreyStart = 232, kGreys = 24;
constexpr int kMillions = 1 << 24;

// xterm's basic colours, which most terminals show alike.
constexpr Rgb kBasicColours[16] = {
    {0, 0, 0},     {205, 0, 0},     {0, 205, 0},     {205, 205, 0},   {0, 0, 238}, {205, 0, 205},
    {0, 205, 205}, {229, 229, 229}, {127, 127, 127}, {255, 0, 0},     {0, 255, 0}, {255, 255, 0},
    {92, 92, 255}, {255, 0, 255},   {0, 255, 255},   {255, 255, 255},
};

int nearest_cube_level(int value) {
  int best = 0;
  for (int i = 1; i < 6; ++i) {
    // A tie keeps the lower level: 115 is 20 away from both 95 and 135 and gives index 1.
    if (std::abs(kCubeLevels[i] - value) < std::abs(kCubeLevels[best] - value)) best = i;
  }
  return best;
}

int distance(const Rgb& a, const Rgb& b) {
  const int red = a.red - b.red, green = a.green - b.green, blue = a.blue - b.blue;
  // The square is enough for comparing; its maximum, 3 * 255 * 255 = 195,075, fits an int.
  return red * red + green * green + blue * blue;
}

bool says_truecolour(const char* colorterm) {
  return colorterm != nullptr && (std::strcmp(colorterm, "truecolor") == 0 || std::strcmp(colorterm, "24bit") == 0);
}

}  // namespace

// A truecolour COLORTERM makes up for a missing or unknown TERM and overrides the entry's colour
// count, but not an entry that cannot place the cursor. A refusal is reported by filling
// `no_picture`.
TerminalCapabilities terminal_capabilities(const char* term, const char* colorterm) {
  TerminalCapabilities capabilities;
  const bool truecolour = says_truecolour(colorterm);
  const std::string name = std::string("TERM=") + (term != nullptr ? term : "");
  if (term == nullptr || *term == '\0') {
    if (!truecolour) capabilities.no_picture = "TERM does not name the terminal";
    return capabilities;
  }
  // The entry is read into a terminal of its own and let go again, leaving
  // whatever terminfo state there was as it was.
  TERMINAL* before = cur_term;
  int status = 0;
  // Given a status pointer, setupterm returns an error; with null it would print a message and end
  // the program.
  if (setupterm(const_cast<char*>(term), -1, &status) != OK) {
    if (before != nullptr) set_curterm(before);
    if (!truecolour) capabilities.no_picture = name + " is not in terminfo";
    return capabilities;
  }
  const char* cup_text = tigetstr(const_cast<char*>("cup"));
  // tigetstr answers null for an absent capability and -1 for a name that is not a string
  // capability.
  const bool places_cursor = cup_text != nullptr && cup_text != reinterpret_cast<char*>(-1);
  const int colours = tigetnum(const_cast<char*>("colors"));
  // The entry is freed here, and `cup_text` with it, so what is needed from it was first reduced
  // to a bool and an int.
  del_curterm(set_curterm(before));
  if (!places_cursor) {
    capabilities.no_picture = name + " cannot place the cursor";
  } else if (truecolour || colours >= kMillions) {
    // Counts between the steps round down: 88 colours are used as 16. An absent count is negative
    // and ends as "has no colours".
    capabilities.colours = TerminalColours::kTrueColour;
  } else if (colours >= 256) {
    capabilities.colours = TerminalColours::k256;
  } else if (colours >= 16) {
    capabilities.colours = TerminalColours::k16;
  } else if (colours >= 8) {
    capabilities.colours = TerminalColours::k8;
  } else {
    capabilities.no_picture = name + " has no colours";
  }
  return capabilities;
}

// Takes the nearest cube entry and the nearest grey and keeps the closer, the cube on a tie. For
// (100, 100, 100) the cube offers 59, all 95, at distance 75; the grey is 232 + 97 / 10 = 241,
// level 98, at distance 12, so 241 wins.
int nearest_palette_entry(const Rgb& colour) {
  const int red = nearest_cube_level(colour.red), green = nearest_cube_level(colour.green),
            blue = nearest_cube_level(colour.blue);
  const int cube = kCubeStart + 36 * red + 6 * green + blue;
  const int average = (colour.red + colour.green + colour.blue) / 3;
  // Greys run from 8 to 238 in steps of 10, and the 5 rounds to the nearest. White gives 25, which
  // the clamp brings back to 23.
  const int grey = kGreyStart + std::clamp((average - 8 + 5) / 10, 0, kGreys - 1);
  return distance(colour, palette_entry_colour(grey)) < distance(colour, palette_entry_colour(cube)) ? grey : cube;
}

// `entry` must be 16 to 255; a lower one would index before the levels. Entry 59 is 43 = 36 + 6 +
// 1 in the cube, so each channel gets level 1, which is 95.
Rgb palette_entry_colour(int entry) {
  if (entry >= kGreyStart) {
    const auto level = static_cast<uint8_t>(8 + 10 * (entry - kGreyStart));
    return {level, level, level};
  }
  const int i = entry - kCubeStart;
  return {static_cast<uint8_t>(kCubeLevels[i / 36]), static_cast<uint8_t>(kCubeLevels[i / 6 % 6]),
          static_cast<uint8_t>(kCubeLevels[i % 6])};
}

// `count` may be at most 16, the size of the table. A tie goes to the lower number.
int nearest_basic_colour(const Rgb& colour, int count) {
  int best = 0;
  for (int i = 1; i < count; ++i) {
    if (distance(colour, kBasicColours[i]) < distance(colour, kBasicColours[best])) best = i;
  }
  return best;
}

Rgb basic_colour(int entry) { return kBasicColours[entry]; }

int terminal_colour_number(const Rgb& colour, TerminalColours depth) {
  switch (depth) {
    case TerminalColours::k16:
      return nearest_basic_colour(colour, 16);
    case TerminalColours::k8:
      return nearest_basic_colour(colour, 8);
    default:
      return nearest_palette_entry(colour);
  }
}

// `number` must come from terminal_colour_number at the same depth, because the two numberings
// overlap: 20 is a cube entry at k256 but lies outside the basic colours.
Rgb terminal_colour(int number, TerminalColours depth) {
  return depth == TerminalColours::k256 ? palette_entry_colour(number) : basic_colour(number);
}

}  // namespace host
