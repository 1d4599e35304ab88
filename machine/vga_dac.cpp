// SPDX-License-Identifier: MIT
#include "machine/vga_dac.h"

namespace machine {

// Models the DAC's index and data registers as a small state machine: an index write picks the
// entry and restarts the colour, then three data accesses step through it. Writing 5 to the write
// index and then three values fills entries_[15] to entries_[17] and leaves write_index_ at 6.
void VgaDac::write_port(uint16_t port, uint8_t value) {
  switch (port) {
    case pc::kDacReadIndexPort:
      read_index_ = value;
      write_index_ = static_cast<uint8_t>(value + 1);
      counter_ = 0;
      state_ = kDacStateReading;
      break;
    case pc::kDacWriteIndexPort:
      write_index_ = value;
      counter_ = 0;
      state_ = kDacStateWriting;
      break;
    case pc::kDacDataPort:
      latch_[counter_] = value & kDacValueMask;
      // Until blue arrives the entry keeps its old colour; red and green wait in latch_.
      if (++counter_ == 3) {
        uint8_t* entry = entries_ + 3 * write_index_;
        entry[0] = latch_[0];
        entry[1] = latch_[1];
        entry[2] = latch_[2];
        ++write_index_;  // wraps at 256
        counter_ = 0;
      }
      break;
    default:
      break;
  }
}

uint8_t VgaDac::read_port(uint16_t port) {
  switch (port) {
    case pc::kDacReadIndexPort:
      return state_;
    case pc::kDacWriteIndexPort:
      return write_index_;
    case pc::kDacDataPort: {
      const uint8_t value = entries_[3 * read_index_ + counter_];
      if (++counter_ == 3) {
        ++read_index_;  // wraps at 256
        counter_ = 0;
      }
      return value;
    }
    default:
      return 0xFF;
  }
}

void VgaDac::set_entry(int index, uint8_t red, uint8_t green, uint8_t blue) {
  // The mask wraps the index into 0 ... 255, so 256 lands on entry 0.
  uint8_t* entry = entries_ + 3 * (index & 0xFF);
  entry[0] = red & kDacValueMask;
  entry[1] = green & kDacValueMask;
  entry[2] = blue & kDacValueMask;
}

}  // namespace machine
