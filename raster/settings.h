// SPDX-License-Identifier: MIT
#pragma once
// The rasterizer's fixed constants.

#include <cstdint>

namespace raster {

// Reflection-map coordinate of a normal component n: trunc(n * kMapScale + kMapOffset),
// formed in double precision.
constexpr double kMapScale = 130.0;
constexpr double kMapOffset = 127.0;

// The reflection map: kMapSide x kMapSide entries, the highlight's brightest
// entry at (kHighlightCentre, kHighlightCentre).
constexpr int kMapSide = 256;
constexpr int kHighlightCentre = 128;
constexpr double kHighlightPeak = 256.0;  // entry = trunc(kHighlightPeak - distance in half-entries)
constexpr uint8_t kHighlightCentreValue = 255;

// What a lookup outside the table yields (the entries near its corners are 0 too).
constexpr uint8_t kOffTableValue = 0;

// Vertices are drawn only with |sx|, |sy| below kScreenLimit (their columns
// and rows fit in 32 bits) and map coordinates below kMapLimit (whole numbers
// of that size are exact in single precision, as the span table holds them).
constexpr float kScreenLimit = 2147483648.0f;  // 2^31
constexpr double kMapLimit = 16777216.0;       // 2^24

}  // namespace raster
