// SPDX-License-Identifier: MIT
// The DAC as a program sees it through ports 3C7h, 3C8h and 3C9h, with and
// without relying on the automatic advance.

#include <gtest/gtest.h>

#include <array>

#include "pc/pc_interface.h"
#include "tests/machine/test_pc.h"

namespace {

using pc::inp;
using pc::outp;

std::array<uint8_t, 3> read_entry(uint8_t index) {
  outp(0x3C7, index);
  return {inp(0x3C9), inp(0x3C9), inp(0x3C9)};
}

void write_entry(uint8_t index, uint8_t red, uint8_t green, uint8_t blue) {
  outp(0x3C8, index);
  outp(0x3C9, red);
  outp(0x3C9, green);
  outp(0x3C9, blue);
}

std::array<uint8_t, 3> entry(test::TestPc& pc, int index) {
  const uint8_t* e = pc->vga().dac.entries() + 3 * index;
  return {e[0], e[1], e[2]};
}

TEST(VgaDac, EntriesWrittenAndReadWithTheirNumberEachTimeMaskedToSixBits) {
  test::TestPc pc;
  write_entry(5, 1, 2, 3);
  write_entry(6, 0xFF, 0x40, 0x7F);
  EXPECT_EQ(read_entry(5), (std::array<uint8_t, 3>{1, 2, 3}));
  EXPECT_EQ(read_entry(6), (std::array<uint8_t, 3>{63, 0, 63}));
}

TEST(VgaDac, IndexAdvancesAfterBlueAndWrapsAt256) {
  test::TestPc pc;
  outp(0x3C8, 254);
  for (uint8_t v : {10, 11, 12, 20, 21, 22, 30, 31, 32}) outp(0x3C9, v);  // entries 254, 255, 0
  EXPECT_EQ(entry(pc, 254), (std::array<uint8_t, 3>{10, 11, 12}));
  EXPECT_EQ(entry(pc, 255), (std::array<uint8_t, 3>{20, 21, 22}));
  EXPECT_EQ(entry(pc, 0), (std::array<uint8_t, 3>{30, 31, 32}));
  EXPECT_EQ(inp(0x3C8), 1);

  outp(0x3C7, 255);
  const uint8_t expected[] = {20, 21, 22, 30, 31, 32};
  for (uint8_t v : expected) EXPECT_EQ(inp(0x3C9), v);
}

TEST(VgaDac, EntryIsWrittenOnlyOnceBlueArrivesAndAnIndexWriteRestartsTheCycle) {
  test::TestPc pc;
  write_entry(30, 1, 2, 3);
  outp(0x3C8, 30);
  outp(0x3C9, 40);
  outp(0x3C9, 41);
  EXPECT_EQ(entry(pc, 30), (std::array<uint8_t, 3>{1, 2, 3}));  // red and green wait in the latch
  outp(0x3C8, 31);                                              // abandons them
  for (uint8_t v : {4, 5, 6}) outp(0x3C9, v);
  EXPECT_EQ(entry(pc, 30), (std::array<uint8_t, 3>{1, 2, 3}));
  EXPECT_EQ(entry(pc, 31), (std::array<uint8_t, 3>{4, 5, 6}));
}

TEST(VgaDac, ReadIndexWriteSetsTheWriteIndexToTheNextEntry) {
  test::TestPc pc;
  outp(0x3C7, 40);
  EXPECT_EQ(inp(0x3C8), 41);
  for (uint8_t v : {50, 51, 52}) outp(0x3C9, v);  // no write index given: entry 41
  EXPECT_EQ(entry(pc, 41), (std::array<uint8_t, 3>{50, 51, 52}));
  EXPECT_EQ(entry(pc, 40), (std::array<uint8_t, 3>{0, 0, 0}));
  outp(0x3C7, 255);
  EXPECT_EQ(inp(0x3C8), 0);
}

TEST(VgaDac, ReadsAndWritesShareOneComponentCounter) {
  test::TestPc pc;
  write_entry(7, 11, 12, 13);
  write_entry(8, 1, 2, 3);  // leaves 1, 2, 3 in the latch
  outp(0x3C7, 7);           // read 7, write index 8
  EXPECT_EQ(inp(0x3C9), 11);
  EXPECT_EQ(inp(0x3C9), 12);
  outp(0x3C9, 50);  // third access of the cycle: blue of the write latch, committed to entry 8
  EXPECT_EQ(entry(pc, 8), (std::array<uint8_t, 3>{1, 2, 50}));
  EXPECT_EQ(inp(0x3C8), 9);
  EXPECT_EQ(inp(0x3C9), 11);  // the read index did not move: red of 7 again
}

TEST(VgaDac, StateRegisterTellsReadingFromWriting) {
  test::TestPc pc;
  EXPECT_EQ(inp(0x3C7), 0x00);
  outp(0x3C7, 3);
  EXPECT_EQ(inp(0x3C7), 0x03);
  outp(0x3C8, 3);
  EXPECT_EQ(inp(0x3C7), 0x00);
}

TEST(Ports, UnknownPortsReadFFAndIgnoreWrites) {
  test::TestPc pc;
  for (uint16_t port : {0x0000, 0x0060, 0x03C6, 0x03CA, 0x03D9, 0x03DB, 0xFFFF}) {
    outp(port, 0x12);
    EXPECT_EQ(inp(port), 0xFF) << std::hex << port;
  }
}

}  // namespace
