// SPDX-License-Identifier: MIT
// The build fails here when display_layout.inc, which the display's nasm
// routines include, no longer matches the C++.

#include "display/frame_buffer.h"
#include "display/x86/display_layout.h"

namespace display {

static_assert(x86_layout::FRAME_BYTES == sizeof(FrameBuffer), "FRAME_BYTES is not the frame buffer's size");
static_assert(x86_layout::FRAME_BYTES % 4 == 0, "the frame is copied in doublewords");

}  // namespace display
