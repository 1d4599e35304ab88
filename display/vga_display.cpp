// SPDX-License-Identifier: MIT
#include "display/vga_display.h"

#include <cstring>

#include "display/frame_buffer.h"
#include "pc/pc_interface.h"

namespace display {

uint8_t* const screen = pc::linear_address(pc::kVgaWindowAddress);

namespace {
constexpr int kFrameWords = pc::kGraphicsBytes / 4;
}  // namespace

void set_video_mode(int mode) {
  pc::Registers regs;
  regs.ax = pc::make_word(pc::kSetVideoMode, static_cast<uint8_t>(mode));
  pc::interrupt(pc::kVideoBiosVector, regs);
}

void present_frame() {
  // Word i of the buffer goes to word i of the screen and is then zeroed;
  // memcpy keeps the 32-bit accesses free of alignment and aliasing rules.
  uint8_t* buffer = FrameBuffer;
  const uint32_t zero = 0;
  for (int i = 0; i < kFrameWords; ++i) {
    uint32_t word;
    std::memcpy(&word, buffer + 4 * i, 4);
    std::memcpy(screen + 4 * i, &word, 4);
    std::memcpy(buffer + 4 * i, &zero, 4);
  }
}

void wait_vertical_retrace() {
  while (pc::inp(pc::kInputStatus1Port) & pc::kVerticalRetraceBit) {
  }
  while (!(pc::inp(pc::kInputStatus1Port) & pc::kVerticalRetraceBit)) {
  }
}

}  // namespace display
