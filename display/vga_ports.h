#pragma once
// The VGA ports and the interrupts the display code uses.

#include <cstdint>

namespace display {

constexpr uint16_t kDacReadIndex = 0x3C7;   // entry number to read
constexpr uint16_t kDacWriteIndex = 0x3C8;  // entry number to write
constexpr uint16_t kDacData = 0x3C9;        // red, green, blue in turn
constexpr uint16_t kInputStatus1 = 0x3DA;
constexpr uint8_t kVerticalRetrace = 0x08;  // bit 3 of Input Status Register 1

constexpr uint8_t kVideoBios = 0x10;
constexpr uint8_t kSetVideoMode = 0x00;
constexpr uint8_t kDos = 0x21;
constexpr uint8_t kCheckInputStatus = 0x0B;
constexpr uint8_t kCharacterWaiting = 0xFF;

constexpr uint32_t kVideoMemory = 0xA0000;  // mode 13h's screen, linear address

}  // namespace display
