#pragma once
// The CPU registers that carry an interrupt call's arguments and results.

#include <cstdint>

namespace machine {

struct Registers {
  uint16_t ax = 0, bx = 0, cx = 0, dx = 0;
};

inline uint8_t low_byte(uint16_t reg) { return static_cast<uint8_t>(reg & 0xFF); }
inline uint8_t high_byte(uint16_t reg) { return static_cast<uint8_t>(reg >> 8); }
inline uint16_t make_word(uint8_t high, uint8_t low) {
  return static_cast<uint16_t>((high << 8) | low);
}

}  // namespace machine
