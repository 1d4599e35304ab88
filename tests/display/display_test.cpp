// SPDX-License-Identifier: MIT
// The display layer on the stand-in PC: mode set, frame copy, retrace wait
// and key test.

#include <gtest/gtest.h>

#include <algorithm>
#include <cstring>

#include "display/frame_buffer.h"
#include "display/key_test.h"
#include "display/vga_display.h"
#include "machine/memory.h"
#include "machine/vga_status.h"
#include "tests/machine/test_pc.h"

namespace {

using machine::DotTicks;
using machine::kFrameTicks;

// Ticks from the start of a frame to the start of its vertical retrace, 412 lines in.
constexpr DotTicks kRetraceStart = 412 * machine::kLineTicks;

TEST(Display, ScreenIsTheWindowAtA0000h) { EXPECT_EQ(display::screen, machine::linear_address(0xA0000)); }

TEST(Display, PresentFramePutsTheFrameOnTheScreenAndLeavesTheBufferBlank) {
  test::TestPc pc;
  display::set_video_mode(pc::kGraphicsMode);
  // Neighbouring pixels differ by 7 or 8 and pixels one row apart by 193 (320 * 7 + 1, modulo
  // 256), so a copy shifted by a pixel or a row would not match.
  for (int i = 0; i < pc::kGraphicsBytes; ++i) display::FrameBuffer[i] = static_cast<uint8_t>(i * 7 + i / 320);
  uint8_t expected[pc::kGraphicsBytes];
  // Copied first because present_frame clears the buffer, leaving nothing to compare the screen
  // with.
  std::memcpy(expected, display::FrameBuffer, sizeof expected);
  display::screen[pc::kGraphicsBytes] = 0xEE;  // past the frame: untouched

  display::present_frame();
  EXPECT_EQ(std::memcmp(display::screen, expected, sizeof expected), 0);
  EXPECT_TRUE(
      std::all_of(std::begin(display::FrameBuffer), std::end(display::FrameBuffer), [](uint8_t b) { return b == 0; }));
  EXPECT_EQ(display::screen[pc::kGraphicsBytes], 0xEE);
}

TEST(Display, SetVideoModeAsksTheBiosForTheMode) {
  test::TestPc pc;
  display::set_video_mode(pc::kGraphicsMode);
  EXPECT_EQ(pc->vga().mode, 0x13);
  display::set_video_mode(pc::kTextMode);
  EXPECT_EQ(pc->vga().mode, 0x03);
  // The front end must be told of each mode change, in order.
  EXPECT_EQ(pc.front_end.modes, (std::vector<int>{0x13, 0x03}));
}

TEST(Display, WaitReturnsAtTheStartOfTheNextRetraceEvenWhenCalledDuringOne) {
  test::TestPc pc;
  display::wait_vertical_retrace();
  EXPECT_EQ(pc->now(), kRetraceStart);
  // One tick into the retrace the status still reads as active; a wait that only looked for that
  // would return at once, and two frames would share one retrace.
  pc->let_time_pass(1);  // a frame's work, still at the start of the retrace
  display::wait_vertical_retrace();
  EXPECT_EQ(pc->now(), kFrameTicks + kRetraceStart);
  pc->let_time_pass(machine::kLineTicks);  // now in the middle of it
  // Guards the set-up: outside the retrace, the next wait would no longer test a call made during
  // one.
  ASSERT_TRUE(machine::in_vertical_retrace(pc->now()));
  display::wait_vertical_retrace();
  EXPECT_EQ(pc->now(), 2 * kFrameTicks + kRetraceStart);
  pc->let_time_pass(kFrameTicks / 2);  // well outside any retrace
  ASSERT_FALSE(machine::in_vertical_retrace(pc->now()));
  display::wait_vertical_retrace();
  EXPECT_EQ(pc->now(), 3 * kFrameTicks + kRetraceStart);
  // No time passes between the two calls, yet a whole frame must go by.
  display::wait_vertical_retrace();  // straight after the last one
  EXPECT_EQ(pc->now(), 4 * kFrameTicks + kRetraceStart);
  // Five waits, one retrace each: none skipped and none reported twice.
  EXPECT_EQ(pc.front_end.retraces.size(), 5u);
}

TEST(Display, KeyPressedEveryTimeWhileTheKeystrokeWaits) {
  test::TestPc pc;
  EXPECT_FALSE(display::key_pressed());
  pc.front_end.key = true;
  EXPECT_TRUE(display::key_pressed());
  // The second call shows that the test leaves the keystroke waiting instead of consuming it.
  EXPECT_TRUE(display::key_pressed());
}

}  // namespace
