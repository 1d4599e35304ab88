#pragma once
// The off-screen picture: 200 rows of 320 palette indices, top row first.

#include <cstdint>

namespace raster {

constexpr int kScreenWidth = 320;
constexpr int kScreenHeight = 200;
constexpr int kFrameBytes = kScreenWidth * kScreenHeight;

// Drawn by the rasterizer, copied to the screen and cleared by the display.
extern uint8_t FrameBuffer[kFrameBytes];

}  // namespace raster
