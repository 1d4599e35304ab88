// SPDX-License-Identifier: MIT
#include "machine/vga_status.h"

namespace machine {

// Derives retrace and blanking from the tick count alone, keeping no state: each function reduces
// `t` to its place in a frame of 359,200 ticks, where the retrace runs from 329,600 up to but not
// including 331,200.
uint8_t input_status_1(DotTicks t) {
  const DotTicks in_frame = t % kFrameTicks;
  const DotTicks line = in_frame / kLineTicks;
  const DotTicks dot = in_frame % kLineTicks;
  uint8_t status = 0;
  if (line >= kActiveLines || dot >= kActiveDotsPerLine) status |= kDisplayDisabledBit;
  if (in_frame >= kRetraceStartInFrame && in_frame < kRetraceEndInFrame) status |= pc::kVerticalRetraceBit;
  return status;
}

DotTicks next_retrace_change(DotTicks t) {
  const DotTicks frame_start = t - t % kFrameTicks;
  const DotTicks in_frame = t - frame_start;
  if (in_frame < kRetraceStartInFrame) return frame_start + kRetraceStartInFrame;
  if (in_frame < kRetraceEndInFrame) return frame_start + kRetraceEndInFrame;
  return frame_start + kFrameTicks + kRetraceStartInFrame;
}

DotTicks next_retrace_start(DotTicks t) {
  const DotTicks frame_start = t - t % kFrameTicks;
  // Strictly less: at t = 329,600 the answer is the next frame's start, 688,800, so a retrace just
  // handled isn't returned again.
  if (t - frame_start < kRetraceStartInFrame) return frame_start + kRetraceStartInFrame;
  return frame_start + kFrameTicks + kRetraceStartInFrame;
}

}  // namespace machine
