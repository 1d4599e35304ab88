// SPDX-License-Identifier: MIT
#include "display/vga_display.h"

#include "display/frame_buffer.h"
#include "display/frame_copy.h"
#include "pc/pc_interface.h"

namespace display {

uint8_t* const screen = pc::linear_address(pc::kVgaWindowAddress);

void set_video_mode(int mode) {
  pc::Registers regs;
  // AH holds the function and AL the mode, so only the low eight bits of `mode` count.
  regs.ax = pc::make_word(pc::kSetVideoMode, static_cast<uint8_t>(mode));
  pc::interrupt(pc::kVideoBiosVector, regs);
}

void present_frame() {
#if BLOB_X86_ASSEMBLY
  copy_and_clear_frame_x86(FrameBuffer, screen);
#else
  copy_and_clear_frame(FrameBuffer, screen);
#endif
}

void wait_vertical_retrace() {
  // Lets a retrace already under way pass, so that the second loop catches the start of the next
  // one, not the tail of this one.
  while (pc::inp(pc::kInputStatus1Port) & pc::kVerticalRetraceBit) {
  }
  while (!(pc::inp(pc::kInputStatus1Port) & pc::kVerticalRetraceBit)) {
  }
}

}  // namespace display
