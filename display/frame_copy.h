// SPDX-License-Identifier: MIT
#pragma once
// The frame buffer's copy to the screen and its clearing, which
// present_frame does: the C++ loop, and on x86 PCs its assembly twin
// (display/x86/copy_and_clear_frame.asm), which the DOS build and the x87
// cross-check run. Both give the same bytes.

#include <cstdint>

namespace display {

// Copies pc::kGraphicsBytes bytes from `buffer` to `screen` and zeroes
// `buffer`; the two areas do not overlap.
void copy_and_clear_frame(uint8_t* buffer, uint8_t* screen);

}  // namespace display

#if BLOB_X86_ASSEMBLY
extern "C" void copy_and_clear_frame_x86(uint8_t* buffer, uint8_t* screen);
#endif
