// SPDX-License-Identifier: MIT
#include "display/frame_copy.h"

#include <cstring>

#include "pc/pc_interface.h"

namespace display {

namespace {
constexpr int kFrameWords = pc::kGraphicsBytes / 4;
}  // namespace

void copy_and_clear_frame(uint8_t* buffer, uint8_t* screen) {
  // Word i of the buffer goes to word i of the screen and is then zeroed;
  // memcpy keeps the 32-bit accesses free of alignment and aliasing rules.
  const uint32_t zero = 0;
  for (int i = 0; i < kFrameWords; ++i) {
    uint32_t word;
    std::memcpy(&word, buffer + 4 * i, 4);
    std::memcpy(screen + 4 * i, &word, 4);
    std::memcpy(buffer + 4 * i, &zero, 4);
  }
}

}  // namespace display
