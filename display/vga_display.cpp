#include "display/vga_display.h"

#include <cstring>

#include "display/vga_ports.h"
#include "machine/memory.h"
#include "machine/ports.h"
#include "machine/registers.h"
#include "raster/frame_buffer.h"

namespace display {

uint8_t* const screen = machine::linear_address(kVideoMemory);

namespace {
constexpr int kFrameWords = raster::kFrameBytes / 4;
}  // namespace

void set_video_mode(int mode) {
  machine::Registers regs;
  regs.ax = machine::make_word(kSetVideoMode, static_cast<uint8_t>(mode));
  machine::interrupt(kVideoBios, regs);
}

void present_frame() {
  // Word i of the buffer goes to word i of the screen and is then zeroed;
  // memcpy keeps the 32-bit accesses free of alignment and aliasing rules.
  uint8_t* buffer = raster::FrameBuffer;
  const uint32_t zero = 0;
  for (int i = 0; i < kFrameWords; ++i) {
    uint32_t word;
    std::memcpy(&word, buffer + 4 * i, 4);
    std::memcpy(screen + 4 * i, &word, 4);
    std::memcpy(buffer + 4 * i, &zero, 4);
  }
}

void wait_vertical_retrace() {
  while (machine::inp(kInputStatus1) & kVerticalRetrace) {
  }
  while (!(machine::inp(kInputStatus1) & kVerticalRetrace)) {
  }
}

bool key_pressed() {
  machine::Registers regs;
  regs.ax = machine::make_word(kCheckInputStatus, 0);
  machine::interrupt(kDos, regs);
  return machine::low_byte(regs.ax) == kCharacterWaiting;
}

}  // namespace display
