// SPDX-License-Identifier: MIT
// The palette on the stand-in PC: the gradient, and the user's palette
// saved and given back.

#include <gtest/gtest.h>

#include <array>

#include "display/palette.h"
#include "display/vga_display.h"
#include "pc/pc_interface.h"
#include "tests/machine/test_pc.h"

namespace {

using Rgb = std::array<uint8_t, 3>;

Rgb entry(test::TestPc& pc, int index) {
  const uint8_t* e = pc->vga().dac.entries() + 3 * index;
  return {e[0], e[1], e[2]};
}

// A pattern unlike any default palette, with every component in use.
Rgb pattern(int i) {
  return {static_cast<uint8_t>(i % 64), static_cast<uint8_t>((i * 5 + 17) % 64), static_cast<uint8_t>(63 - i % 64)};
}

// Counts DAC data accesses that follow three others without an entry number
// between them: a program relying on the automatic advance.
class AdvanceWatch : public machine::Bus {
 public:
  explicit AdvanceWatch(machine::Bus& pc) : pc_(pc) { previous_ = machine::attach_bus(this); }
  ~AdvanceWatch() override { machine::attach_bus(previous_); }
  int relied_on_advance = 0;

  uint8_t in(uint16_t port) override {
    count(port);
    return pc_.in(port);
  }
  void out(uint16_t port, uint8_t value) override {
    count(port);
    pc_.out(port, value);
  }
  void interrupt(uint8_t vector, pc::Registers& regs) override { pc_.interrupt(vector, regs); }

 private:
  void count(uint16_t port) {
    if (port == 0x3C7 || port == 0x3C8) since_index_ = 0;
    if (port == 0x3C9 && ++since_index_ > 3) ++relied_on_advance;
  }
  machine::Bus& pc_;
  machine::Bus* previous_;
  int since_index_ = 0;
};

TEST(Palette, GradientEntriesAndTheModeDefaultBlackAtZero) {
  test::TestPc pc;
  display::set_video_mode(pc::kGraphicsMode);
  display::setup_palette();
  struct Case {
    int index;
    Rgb colour;
  };
  const Case cases[] = {
      {0, {0, 0, 0}},     {1, {0, 0, 0}},     {2, {0, 0, 1}},     {3, {0, 0, 1}},
      {126, {0, 0, 63}},  {127, {0, 0, 63}},  {128, {0, 0, 63}},  {129, {1, 0, 63}},
      {191, {63, 0, 63}}, {192, {63, 0, 63}}, {193, {63, 1, 63}}, {255, {63, 63, 63}},
  };
  for (const Case& c : cases) EXPECT_EQ(entry(pc, c.index), c.colour) << "entry " << c.index;
}

TEST(Palette, SetupLeavesEntryZeroAsItWas) {
  test::TestPc pc;
  pc::outp(0x3C8, 0);
  for (uint8_t v : {10, 20, 30}) pc::outp(0x3C9, v);
  display::setup_palette();
  EXPECT_EQ(entry(pc, 0), (Rgb{10, 20, 30}));
}

TEST(Palette, TheUsersPaletteIsBackInAll256EntriesAfterARun) {
  test::TestPc pc;
  AdvanceWatch watch(*pc);
  // The user's palette, loaded the quick way, relying on the advance.
  pc::outp(0x3C8, 0);
  for (int i = 0; i < 256; ++i) {
    for (uint8_t v : pattern(i)) pc::outp(0x3C9, v);
  }
  watch.relied_on_advance = 0;

  display::save_palette();
  for (int i = 0; i < 256; ++i) {
    const Rgb saved{display::SavedPalette[3 * i], display::SavedPalette[3 * i + 1], display::SavedPalette[3 * i + 2]};
    ASSERT_EQ(saved, pattern(i)) << "saved entry " << i;
  }
  display::set_video_mode(pc::kGraphicsMode);
  display::setup_palette();
  ASSERT_EQ(entry(pc, 255), (Rgb{63, 63, 63}));
  display::set_video_mode(pc::kTextMode);
  const size_t retraces_before = pc.front_end.retraces.size();
  display::restore_palette();

  EXPECT_EQ(pc.front_end.retraces.size(), retraces_before + 1) << "restore waits for a retrace";
  for (int i = 0; i < 256; ++i) EXPECT_EQ(entry(pc, i), pattern(i)) << "entry " << i;
  EXPECT_EQ(watch.relied_on_advance, 0) << "every entry must be given its number";
}

}  // namespace
