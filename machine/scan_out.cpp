// SPDX-License-Identifier: MIT
#include "machine/scan_out.h"

#include <cstring>

namespace machine {

void ScanOut::retrace(const Vga& vga, const uint8_t* window, FrontEnd& front_end) {
  // One compare of the window per retrace; a copy only when it changed.
  const bool changed = !shown_ || mode_ != vga.mode || std::memcmp(pixels_, window, sizeof pixels_) != 0 ||
                       std::memcmp(palette_, vga.dac.entries(), sizeof palette_) != 0;
  if (changed) {
    shown_ = true;
    mode_ = vga.mode;
    std::memcpy(pixels_, window, sizeof pixels_);
    std::memcpy(palette_, vga.dac.entries(), sizeof palette_);
  }
  front_end.vertical_retrace(ScreenImage{mode_, pixels_, palette_}, changed);
}

}  // namespace machine
