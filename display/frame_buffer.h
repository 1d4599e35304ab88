// SPDX-License-Identifier: MIT
#pragma once
// The off-screen picture: 200 rows of 320 palette indices, top row first.
// The rasterizer draws into it; present_frame puts it on the screen.

#include <cstdint>

#include "pc/pc_interface.h"

namespace display {

constexpr int kScreenWidth = pc::kGraphicsWidth;
constexpr int kScreenHeight = pc::kGraphicsHeight;

// Drawn by the rasterizer, copied to the screen and cleared by present_frame.
extern uint8_t FrameBuffer[pc::kGraphicsBytes];

}  // namespace display
