// SPDX-License-Identifier: MIT
#pragma once
// Input Status Register 1 (port 3DAh) and the CRT timing behind it: the
// 25.175 MHz dot clock of the 400-line modes, 800 dots a line, 449 lines a
// frame, so the picture refreshes at 70.086 Hz in mode 13h. Text mode 03h
// runs the same frame here (its own 720-dot timing refreshes at 70.087 Hz).

#include <cstdint>

#include "pc/pc_interface.h"

namespace machine {

// Time on the PC, in periods of the dot clock since power-on.
using DotTicks = int64_t;

constexpr int64_t kDotClockHz = 25'175'000;
constexpr int kDotsPerLine = 800;
constexpr int kActiveDotsPerLine = 640;  // the rest of the line is blanked
constexpr int kLinesPerFrame = 449;
constexpr int kActiveLines = 400;  // mode 13h's 200 rows, each scanned twice
constexpr int kRetraceStartLine = 412;
constexpr int kRetraceLines = 2;  // about 64 microseconds

constexpr DotTicks kLineTicks = kDotsPerLine;
constexpr DotTicks kFrameTicks = DotTicks{kDotsPerLine} * kLinesPerFrame;
constexpr DotTicks kRetraceStartInFrame = DotTicks{kRetraceStartLine} * kDotsPerLine;
constexpr DotTicks kRetraceEndInFrame = kRetraceStartInFrame + kRetraceLines * kLineTicks;

constexpr uint8_t kDisplayDisabledBit = 0x01;  // horizontal or vertical blanking

// True while the vertical retrace is in progress at time `t` >= 0.
inline bool in_vertical_retrace(DotTicks t) {
  const DotTicks in_frame = t % kFrameTicks;
  return in_frame >= kRetraceStartInFrame && in_frame < kRetraceEndInFrame;
}

// The value of Input Status Register 1 at time `t` >= 0: bit 3 during the
// vertical retrace, bit 0 while the display is blanked, every other bit 0.
uint8_t input_status_1(DotTicks t);

// The first time after `t` >= 0 at which bit 3 changes.
DotTicks next_retrace_change(DotTicks t);

// The first start of a vertical retrace after `t` >= 0 (strictly later).
DotTicks next_retrace_start(DotTicks t);

}  // namespace machine
