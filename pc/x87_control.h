// SPDX-License-Identifier: MIT
#pragma once
// The x87's control word for the program's arithmetic on a 32-bit PC: round
// to nearest, every exception masked, 53-bit significands, so that the x87
// rounds each result as a double does on every other PC. BLOB.EXE's runtime
// (dos/runtime/start.cpp) and the 32-bit cross-check's blob-dump set it at
// start-up.

#include <cstdint>

namespace pc {

constexpr uint16_t kX87ControlWord = 0x027F;

// The rounding-control bits (10 and 11) that make it round toward zero, as
// a conversion to an integer must: set for a batch of conversions only.
constexpr uint16_t kX87RoundTowardZero = 0x0C00;

#if defined(__i386__)
// Loads kX87ControlWord into the x87.
inline void set_x87_control_word() {
  const uint16_t control = kX87ControlWord;
  asm volatile("fldcw %0" : : "m"(control));
}
#endif

}  // namespace pc
