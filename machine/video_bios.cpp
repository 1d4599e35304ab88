// SPDX-License-Identifier: MIT
#include "machine/video_bios.h"

#include <cstring>

#include "machine/default_palette.h"
#include "machine/memory.h"

namespace machine {

namespace {

// Handles the mode-setting call: video_bios filters the request, set_mode changes the mode,
// palette and memory, and the front end hears last, once the VGA already holds the new state.
constexpr uint8_t kBlankCharacter = ' ';
constexpr uint8_t kGreyOnBlack = 0x07;

void clear_text_page() {
  uint8_t* text = linear_address(kTextBufferAddress);
  // Each cell is two bytes, character then attribute.
  for (uint32_t i = 0; i < kTextBufferBytes; i += 2) {
    text[i] = kBlankCharacter;
    text[i + 1] = kGreyOnBlack;
  }
}

}  // namespace

void set_mode(int mode, bool clear_memory, Vga& vga) {
  vga.mode = mode;
  load_default_palette(mode, vga.dac);
  if (!clear_memory) return;
  if (mode == pc::kGraphicsMode) {
    // Clears all 65,536 bytes of the window, beyond the 64,000 shown.
    std::memset(linear_address(pc::kVgaWindowAddress), 0, kVgaWindowBytes);
  } else {
    clear_text_page();
  }
}

void video_bios(pc::Registers& regs, Vga& vga, FrontEnd& front_end) {
  if (pc::high_byte(regs.ax) != pc::kSetVideoMode) return;
  // AL = 93h gives mode 13h with memory kept.
  const int mode = pc::low_byte(regs.ax) & ~kKeepMemoryBit;
  if (mode != pc::kGraphicsMode && mode != pc::kTextMode) return;
  set_mode(mode, (pc::low_byte(regs.ax) & kKeepMemoryBit) == 0, vga);
  front_end.mode_changed(mode);
}

}  // namespace machine
