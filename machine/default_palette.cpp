// SPDX-License-Identifier: MIT
#include "machine/default_palette.h"

#include <cstdint>

namespace machine {

namespace {

struct Colour {
  uint8_t red, green, blue;
};

// Black, blue, green, cyan, red, magenta, brown, light grey, then the same
// eight bright (dark grey ... white), with brown's green halved as on CGA.
constexpr Colour kCgaColours[16] = {
    {0, 0, 0},    {0, 0, 42},   {0, 42, 0},   {0, 42, 42},  {42, 0, 0},   {42, 0, 42},  {42, 21, 0},  {42, 42, 42},
    {21, 21, 21}, {21, 21, 63}, {21, 63, 21}, {21, 63, 63}, {63, 21, 21}, {63, 21, 63}, {63, 63, 21}, {63, 63, 63},
};

constexpr int kGreyEntries = 16;
constexpr int kHuesPerRing = 24;
constexpr int kStepsPerHueSide = kHuesPerRing / 6;
constexpr uint8_t kRingIntensity[3] = {63, 28, 16};  // the brightest channel
// The dimmest channel as a share of the brightest, in 1/8ths, per saturation.
constexpr int kRingFloorEighths[3] = {0, 4, 6};

// Hue `step` (0 ... 23) of a ring between `low` and `high`: blue, toward
// magenta, red, yellow, green, cyan and back toward blue, one channel
// moving per side of the colour hexagon.
Colour ring_colour(int step, uint8_t low, uint8_t high) {
  const int side = step / kStepsPerHueSide;
  const int part = step % kStepsPerHueSide;
  const auto rising = static_cast<uint8_t>(low + (high - low) * part / kStepsPerHueSide);
  const auto falling = static_cast<uint8_t>(high - (high - low) * part / kStepsPerHueSide);
  switch (side) {
    case 0:
      return {rising, low, high};  // blue to magenta
    case 1:
      return {high, low, falling};  // magenta to red
    case 2:
      return {high, rising, low};  // red to yellow
    case 3:
      return {falling, high, low};  // yellow to green
    case 4:
      return {low, high, rising};  // green to cyan
    default:
      return {low, falling, high};  // cyan to blue
  }
}

void set(VgaDac& dac, int index, Colour colour) { dac.set_entry(index, colour.red, colour.green, colour.blue); }

}  // namespace

void load_default_palette(int mode, VgaDac& dac) {
  for (int i = 0; i < pc::kDacEntries; ++i) set(dac, i, {0, 0, 0});
  for (int i = 0; i < 16; ++i) set(dac, i, kCgaColours[i]);
  if (mode != pc::kGraphicsMode) return;

  int index = 16;
  for (int i = 0; i < kGreyEntries; ++i, ++index) {
    const auto grey = static_cast<uint8_t>((63 * i + (kGreyEntries - 1) / 2) / (kGreyEntries - 1));
    set(dac, index, {grey, grey, grey});
  }
  for (uint8_t high : kRingIntensity) {
    for (int floor_eighths : kRingFloorEighths) {
      const auto low = static_cast<uint8_t>(high * floor_eighths / 8);
      for (int step = 0; step < kHuesPerRing; ++step, ++index) set(dac, index, ring_colour(step, low, high));
    }
  }
  // Entries 248 ... 255 stay black.
}

}  // namespace machine
