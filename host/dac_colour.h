#pragma once
// Turning the DAC's 6-bit values into the 8-bit values of this computer.

#include <cstdint>

namespace host {

// Widens a 6-bit DAC value so that 0 stays 0 and 63 becomes 255.
constexpr uint8_t widen_dac(uint8_t value) {
  return static_cast<uint8_t>((value << 2) | (value >> 4));
}

}  // namespace host
