// SPDX-License-Identifier: MIT
#pragma once
// The VGA's digital-to-analogue converter: 256 colours of 6-bit red, green
// and blue, reached through three ports as the hardware has them.
//
//   3C7h write: read index := value, write index := value + 1, reading state
//   3C8h write: write index := value, writing state
//   3C9h read:  component `counter` of the read entry
//   3C9h write: component `counter` of the write latch, masked to 6 bits
//   3C7h read:  the state: 00h after a write to 3C8h (and at power-on),
//               03h after a write to 3C7h
//   3C8h read:  the write index
//
// One component counter serves reads and writes alike; an index write resets
// it. After the third access (blue) the counter returns to 0 and the index
// of that access advances, wrapping from 255 to 0; a write commits the three
// latched values to the entry at that moment.

#include <cstdint>

#include "pc/pc_interface.h"

namespace machine {

constexpr uint8_t kDacValueMask = 0x3F;
constexpr uint8_t kDacStateWriting = 0x00;
constexpr uint8_t kDacStateReading = 0x03;

class VgaDac {
 public:
  // A write to port 3C7h, 3C8h or 3C9h.
  void write_port(uint16_t port, uint8_t value);

  // A read of port 3C7h, 3C8h or 3C9h.
  uint8_t read_port(uint16_t port);

  // Sets entry `index` directly, as the BIOS loading a palette does; the
  // index registers and the counter are left alone. Values are masked.
  void set_entry(int index, uint8_t red, uint8_t green, uint8_t blue);

  // The 256 entries, red, green, blue of entry i at 3i, each 0 ... 63.
  const uint8_t* entries() const { return entries_; }

 private:
  uint8_t entries_[pc::kDacEntries * 3] = {};
  uint8_t latch_[3] = {};
  uint8_t read_index_ = 0;
  uint8_t write_index_ = 0;
  uint8_t counter_ = 0;  // 0 red, 1 green, 2 blue
  uint8_t state_ = kDacStateWriting;
};

}  // namespace machine
