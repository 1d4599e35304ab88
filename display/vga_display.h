// SPDX-License-Identifier: MIT
#pragma once
// The VGA in mode 13h: mode switching, showing a frame, retrace pacing.

#include <cstdint>

namespace display {

// Video memory in mode 13h, at linear address A0000h.
extern uint8_t* const screen;

// Sets video mode `mode` (pc::kGraphicsMode, pc::kTextMode) through the
// video BIOS (interrupt 10h, function 00h).
void set_video_mode(int mode);

// Copies the FrameBuffer to the screen and clears it, in one pass.
void present_frame();

// Returns at the start of the next vertical retrace.
void wait_vertical_retrace();

}  // namespace display
