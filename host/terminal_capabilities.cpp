/*
 * Works out from terminfo and COLORTERM whether a terminal can place the cursor and which colours
 * to send it, and maps colours onto the 256-colour palette. The nearest entry is found by taking
 * one candidate from the cube and one from the grey ramp, then comparing the colours they really
 * show. The terminfo query replaces the global cur_term while it runs, so it must not overlap
 * other terminfo use; the colour functions keep no state.
 */
#include "host/terminal_capabilities.h"

#include <curses.h>
#include <term.h>

#include <algorithm>
#include <cstdlib>
#include <cstring>

namespace host {
namespace {

constexpr int kCubeLevels[6] = {0, 95, 135, 175, 215, 255};
constexpr int kCubeStart = 16, kGreyStart = 232, kGreys = 24;
constexpr int kMillions = 1 << 24;

// The strict comparison leaves a tie with the lower level: 115 is 20 from both 95 and 135 and
// gives index 1.
int nearest_cube_level(int value) {
  int best = 0;
  for (int i = 1; i < 6; ++i) {
    if (std::abs(kCubeLevels[i] - value) < std::abs(kCubeLevels[best] - value)) best = i;
  }
  return best;
}

int distance(const Rgb& a, const Rgb& b) {
  const int red = a.red - b.red, green = a.green - b.green, blue = a.blue - b.blue;
  return red * red + green * green + blue * blue;
}

bool says_truecolour(const char* colorterm) {
  return colorterm != nullptr && (std::strcmp(colorterm, "truecolor") == 0 || std::strcmp(colorterm, "24bit") == 0);
}

}  // namespace

TerminalCapabilities terminal_capabilities(const char* term, const char* colorterm) {
  TerminalCapabilities capabilities;
  if (term == nullptr || *term == '\0') return capabilities;
  // The entry is read into a terminal of its own and let go again, leaving
  // whatever terminfo state there was as it was.
  TERMINAL* before = cur_term;
  int status = 0;
  // With a non-null status, setupterm returns its error instead of printing a message and exiting.
  if (setupterm(const_cast<char*>(term), -1, &status) != OK) {
    if (before != nullptr) set_curterm(before);
    return capabilities;  // an entry terminfo does not know: as ever
  }
  const char* cup_text = tigetstr(const_cast<char*>("cup"));
  // tigetstr gives null for an absent capability and -1 for a name that is not a string
  // capability.
  capabilities.places_cursor = cup_text != nullptr && cup_text != reinterpret_cast<char*>(-1);
  const int colours = tigetnum(const_cast<char*>("colors"));
  if (!says_truecolour(colorterm) && colours >= 256 && colours < kMillions) {
    capabilities.colours = TerminalColours::k256;
  }
  del_curterm(set_curterm(before));
  return capabilities;
}

int nearest_palette_entry(const Rgb& colour) {
  const int red = nearest_cube_level(colour.red), green = nearest_cube_level(colour.green),
            blue = nearest_cube_level(colour.blue);
  const int cube = kCubeStart + 36 * red + 6 * green + blue;
  const int average = (colour.red + colour.green + colour.blue) / 3;
  // Adding 5 rounds to the nearest step of 10: average 100 gives step 9, entry 241, level 98. For
  // an even grey of 100 that beats cube entry 59, at 95; a tie goes to the cube.
  const int grey = kGreyStart + std::clamp((average - 8 + 5) / 10, 0, kGreys - 1);
  return distance(colour, palette_entry_colour(grey)) < distance(colour, palette_entry_colour(cube)) ? grey : cube;
}

Rgb palette_entry_colour(int entry) {
  if (entry >= kGreyStart) {
    const auto level = static_cast<uint8_t>(8 + 10 * (entry - kGreyStart));
    return {level, level, level};
  }
  // Undoes the base-6 numbering: entry 208 gives i = 192, digits 5, 2, 0, so 255, 135, 0. The
  // entry must be at least 16.
  const int i = entry - kCubeStart;
  return {static_cast<uint8_t>(kCubeLevels[i / 36]), static_cast<uint8_t>(kCubeLevels[i / 6 % 6]),
          static_cast<uint8_t>(kCubeLevels[i % 6])};
}

}  // namespace host
