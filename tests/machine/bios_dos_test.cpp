// SPDX-License-Identifier: MIT
// The video BIOS's mode set, DOS's input status, and power.

#include <gtest/gtest.h>

#include <array>
#include <cstring>

#include "machine/machine.h"
#include "machine/memory.h"
#include "pc/pc_interface.h"
#include "tests/machine/test_pc.h"

namespace {

// Drives the PC's video, DOS and power services as a program would, by interrupts and ports, and
// checks the results in memory, the DAC, the returned AX and the front end's log of mode changes.
// Apart from the power test, each test first creates a TestPc, which attaches itself as the bus
// that answers these calls. The function below puts a marker in BX and expects it back unchanged
// after each interrupt.
uint16_t call(uint8_t vector, uint16_t ax) {
  pc::Registers regs{ax, 0x1111, 0x2222, 0x3333};
  pc::interrupt(vector, regs);
  EXPECT_EQ(regs.bx, 0x1111);
  return regs.ax;
}

std::array<uint8_t, 3> entry(test::TestPc& pc, int index) {
  const uint8_t* e = pc->vga().dac.entries() + 3 * index;
  return {e[0], e[1], e[2]};
}

// Components have six bits, so 63 is full brightness.
constexpr std::array<uint8_t, 3> kBlack{0, 0, 0}, kLightGrey{42, 42, 42}, kWhite{63, 63, 63}, kBrown{42, 21, 0};

TEST(VideoBios, Mode13hClearsTheWindowAndLoadsTheDefaultPaletteWithBlackAtZero) {
  test::TestPc pc;
  // Memory and palette are filled with other values first, so that the zeros and colours checked
  // below must come from the mode set.
  std::memset(machine::linear_address(0xA0000), 0x5A, 0x10000);
  pc::outp(0x3C8, 0);
  // One index write serves all 256 entries, since the DAC advances after each third component: 256
  // * 3 = 768.
  for (int i = 0; i < 768; ++i) pc::outp(0x3C9, 33);  // every entry grey

  call(0x10, 0x0013);
  EXPECT_EQ(pc->vga().mode, 0x13);
  EXPECT_EQ(pc.front_end.modes, (std::vector<int>{0x13}));
  const uint8_t* window = machine::linear_address(0xA0000);
  EXPECT_TRUE(std::all_of(window, window + 0x10000, [](uint8_t b) { return b == 0; }));
  EXPECT_EQ(entry(pc, 0), kBlack);
  EXPECT_EQ(entry(pc, 6), kBrown);
  EXPECT_EQ(entry(pc, 7), kLightGrey);
  EXPECT_EQ(entry(pc, 15), kWhite);
  EXPECT_EQ(entry(pc, 16), kBlack);  // the grey ramp
  EXPECT_EQ(entry(pc, 31), kWhite);
  EXPECT_EQ(entry(pc, 32), (std::array<uint8_t, 3>{0, 0, 63}));  // the hue rings start at blue
  EXPECT_EQ(entry(pc, 255), kBlack);
  int distinct_hues = 0;
  // Compares 24 neighbouring pairs, from 32 and 33 up to 55 and 56; a repeated colour would lower
  // the count.
  for (int i = 32; i < 56; ++i) distinct_hues += entry(pc, i) != entry(pc, i + 1);
  EXPECT_EQ(distinct_hues, 24);
}

TEST(VideoBios, Mode03hBlanksTheTextPageAndLoadsTheSixteenTextColours) {
  test::TestPc pc;
  call(0x10, 0x0013);
  uint8_t* text = machine::linear_address(0xB8000);
  std::memset(text, 'x', 0x8000);
  call(0x10, 0x0003);
  EXPECT_EQ(pc->vga().mode, 0x03);
  EXPECT_EQ(pc.front_end.modes, (std::vector<int>{0x13, 0x03}));
  // A text cell is two bytes, the character and then its attribute; 07h is light grey on black.
  for (int i = 0; i < 0x8000; i += 2) {
    ASSERT_EQ(text[i], ' ') << i;
    ASSERT_EQ(text[i + 1], 0x07) << i;
  }
  EXPECT_EQ(entry(pc, 0), kBlack);
  EXPECT_EQ(entry(pc, 7), kLightGrey);
  EXPECT_EQ(entry(pc, 15), kWhite);
  // Mode 13h left this entry white, so black shows that the text palette also replaces entries
  // past the first sixteen.
  EXPECT_EQ(entry(pc, 31), kBlack);
}

TEST(VideoBios, KeepMemoryBitUnknownModesAndOtherFunctions) {
  test::TestPc pc;
  uint8_t* window = machine::linear_address(0xA0000);
  window[100] = 9;
  call(0x10, 0x0093);  // mode 13h, bit 7: memory kept
  EXPECT_EQ(pc->vga().mode, 0x13);
  EXPECT_EQ(window[100], 9);
  EXPECT_EQ(entry(pc, 15), kWhite);

  // 0113h carries 13h in AL but another function in AH, so AL alone must not set a mode. AX comes
  // back as it went in.
  for (uint16_t ax : {0x0012, 0x0004, 0x0113, 0x0F00}) {
    EXPECT_EQ(call(0x10, ax), ax);
    EXPECT_EQ(pc->vga().mode, 0x13);
  }
  call(0x33, 0x0003);  // nobody answers interrupt 33h
  EXPECT_EQ(pc->vga().mode, 0x13);
  EXPECT_EQ(pc.front_end.modes, (std::vector<int>{0x13}));
}

TEST(Dos, InputStatusIsFFWhileAKeystrokeWaitsAndNeverTakesIt) {
  test::TestPc pc;
  EXPECT_EQ(call(0x21, 0x0B00), 0x0B00);
  // The 55h in AL must be overwritten by the status, while AH keeps 0Bh.
  EXPECT_EQ(call(0x21, 0x0B55), 0x0B00);
  pc.front_end.key = true;
  EXPECT_EQ(call(0x21, 0x0B00), 0x0BFF);
  EXPECT_EQ(call(0x21, 0x0B00), 0x0BFF);
  EXPECT_TRUE(pc.front_end.key);
  EXPECT_EQ(call(0x21, 0x0100), 0x0100);  // other functions: nothing
}

TEST(Power, OnAttachesAFreshPcInTextModeAndOffDetachesItTwiceSafely) {
  test::LoggingFrontEnd front_end;
  // Set before power comes on, so the zero read afterwards shows that power_on clears the memory.
  machine::linear_address(0xA0000)[5] = 1;
  machine::power_on(front_end, machine::Clock::virtual_time);
  EXPECT_EQ(machine::linear_address(0xA0000)[5], 0);
  EXPECT_EQ(pc::inp(0x3C7), 0x00);  // the DAC answers
  pc::outp(0x3C7, 15);
  EXPECT_EQ(pc::inp(0x3C9), 63);  // text palette: entry 15 white
  machine::power_off();
  EXPECT_EQ(pc::inp(0x3C7), 0xFF);
  machine::power_off();
  EXPECT_EQ(pc::inp(0x3C7), 0xFF);
  // Powering on enters text mode without reporting a mode change to the front end.
  EXPECT_TRUE(front_end.modes.empty());
}

}  // namespace
