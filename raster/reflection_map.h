// SPDX-License-Identifier: MIT
#pragma once
// The shading table: a round highlight of palette indices, 256 x 256,
// row = v and column = u reflection-map coordinate.

#include <cstdint>

namespace raster {

constexpr int kReflectionMapSize = 256 * 256;

extern uint8_t ReflectionMap[kReflectionMapSize];

// Fills ReflectionMap with the highlight; 255 at entry (128, 128).
void build_reflection_map();

}  // namespace raster
