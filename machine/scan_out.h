// SPDX-License-Identifier: MIT
#pragma once
// What the VGA sends to the monitor at the start of each vertical retrace:
// the 320 x 200 bytes of the window at A0000h and the DAC's 256 colours.

#include <cstdint>

#include "machine/front_end.h"
#include "machine/vga.h"

namespace machine {

constexpr int kScanOutBytes = pc::kGraphicsBytes;

class ScanOut {
 public:
  // Hands `front_end` the picture that `vga` shows of `window` now, and
  // whether it differs from the one handed over last time (the first always
  // does). The image's pointers stay valid until the next call.
  void retrace(const Vga& vga, const uint8_t* window, FrontEnd& front_end);

 private:
  bool shown_ = false;  // an image has been handed over
  int mode_ = 0;
  uint8_t pixels_[kScanOutBytes] = {};
  uint8_t palette_[pc::kDacEntries * 3] = {};
};

}  // namespace machine
