// SPDX-License-Identifier: MIT
#pragma once
// The processor's I/O instructions.

#include <cstdint>

namespace dos {

inline uint8_t in_byte(uint16_t port) {
  uint8_t value;
  asm volatile("inb %1, %0" : "=a"(value) : "Nd"(port));
  return value;
}

inline void out_byte(uint16_t port, uint8_t value) { asm volatile("outb %0, %1" : : "a"(value), "Nd"(port)); }

}  // namespace dos
