// SPDX-License-Identifier: MIT
#pragma once
// The whole contract between the program and the PC it runs on. The program
// reaches its PC only through this header; each PC (the stand-in in
// machine/, the real one in dos/) implements it, and a target links exactly
// one of them.
//
//   inp / outp     I/O ports; a port no device answers reads FFh
//   interrupt      software interrupts with the registers both ways
//   linear_address the first megabyte at its physical addresses
//
// The devices the program uses, and what it finds at them:
//
//   int 10h AH=00h   video BIOS: set video mode AL (13h graphics, 03h text)
//   int 21h AH=0Bh   DOS: AL = FFh while a keystroke waits, else 00h
//   3C7h write       DAC: entry number to read
//   3C8h write       DAC: entry number to write
//   3C9h read/write  DAC: red, green, blue of that entry in turn, 6 bits each
//   3DAh read        Input Status Register 1: bit 3 during vertical retrace
//   A0000h           mode 13h's screen: 200 rows of 320 palette indices

#include <cstdint>

namespace pc {

// The registers that carry an interrupt call's arguments and results.
struct Registers {
  uint16_t ax = 0, bx = 0, cx = 0, dx = 0;
};

inline uint8_t low_byte(uint16_t reg) { return static_cast<uint8_t>(reg & 0xFF); }
inline uint8_t high_byte(uint16_t reg) { return static_cast<uint8_t>(reg >> 8); }
inline uint16_t make_word(uint8_t high, uint8_t low) { return static_cast<uint16_t>((high << 8) | low); }

// Reads the byte at I/O port `port`.
uint8_t inp(uint16_t port);

// Writes `value` to I/O port `port`.
void outp(uint16_t port, uint8_t value);

// Raises software interrupt `vector` with `regs` as the registers on entry
// and on return.
void interrupt(uint8_t vector, Registers& regs);

// The byte at linear `address`, below 100000h.
uint8_t* linear_address(uint32_t address);

// Video modes (int 10h AH=00h).
constexpr int kGraphicsMode = 0x13;  // 320 x 200, 256 colours, at A0000h
constexpr int kTextMode = 0x03;      // 80 x 25 colour text, at B8000h

constexpr uint8_t kVideoBiosVector = 0x10;
constexpr uint8_t kSetVideoMode = 0x00;  // AH
constexpr uint8_t kDosVector = 0x21;
constexpr uint8_t kCheckInputStatus = 0x0B;  // AH
constexpr uint8_t kCharacterWaiting = 0xFF;  // AL on return

constexpr uint16_t kDacReadIndexPort = 0x3C7;
constexpr uint16_t kDacWriteIndexPort = 0x3C8;
constexpr uint16_t kDacDataPort = 0x3C9;
constexpr int kDacEntries = 256;

constexpr uint16_t kInputStatus1Port = 0x3DA;
constexpr uint8_t kVerticalRetraceBit = 0x08;

constexpr uint32_t kVgaWindowAddress = 0xA0000;
constexpr int kGraphicsWidth = 320;
constexpr int kGraphicsHeight = 200;
constexpr int kGraphicsBytes = kGraphicsWidth * kGraphicsHeight;

}  // namespace pc
