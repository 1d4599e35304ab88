// SPDX-License-Identifier: MIT
// Input Status Register 1 over time, the polls that move the clocks, and the
// picture handed to the monitor at each retrace.

#include <gtest/gtest.h>

#include <cmath>
#include <cstring>

#include "machine/memory.h"
#include "machine/vga_status.h"
#include "pc/pc_interface.h"
#include "tests/machine/test_pc.h"

namespace {

using machine::DotTicks;
using machine::kFrameTicks;

constexpr DotTicks kLine = machine::kLineTicks;
constexpr DotTicks kRetraceStart = 412 * kLine;
constexpr DotTicks kRetraceEnd = 414 * kLine;

TEST(InputStatus, RetraceAt70HzForTwoLinesAfterLine412AndBlankingInBitZero) {
  EXPECT_NEAR(double(machine::kDotClockHz) / double(kFrameTicks), 70.086, 0.0005);
  EXPECT_NEAR(double(kRetraceEnd - kRetraceStart) / double(machine::kDotClockHz), 63.6e-6, 0.1e-6);
  struct Case {
    DotTicks t;
    uint8_t status;
  };
  const Case cases[] = {
      {0, 0x00},                  // first visible dot
      {639, 0x00},                // last visible dot of line 0
      {640, 0x01},                // horizontal blanking
      {399 * kLine + 639, 0x00},  // last visible dot of the picture
      {400 * kLine, 0x01},        // vertical blanking
      {kRetraceStart - 1, 0x01},
      {kRetraceStart, 0x09},
      {kRetraceEnd - 1, 0x09},
      {kRetraceEnd, 0x01},
      {kFrameTicks - 1, 0x01},
      {kFrameTicks, 0x00},  // the next frame
      {5 * kFrameTicks + kRetraceStart, 0x09},
  };
  for (const Case& c : cases) EXPECT_EQ(machine::input_status_1(c.t), c.status) << c.t;
}

TEST(InputStatus, NextChangeOfTheRetraceBitAndNextRetraceStart) {
  struct Case {
    DotTicks t, change, start;
  };
  const Case cases[] = {
      {0, kRetraceStart, kRetraceStart},
      {kRetraceStart - 1, kRetraceStart, kRetraceStart},
      {kRetraceStart, kRetraceEnd, kFrameTicks + kRetraceStart},
      {kRetraceEnd - 1, kRetraceEnd, kFrameTicks + kRetraceStart},
      {kRetraceEnd, kFrameTicks + kRetraceStart, kFrameTicks + kRetraceStart},
      {kFrameTicks - 1, kFrameTicks + kRetraceStart, kFrameTicks + kRetraceStart},
  };
  for (const Case& c : cases) {
    EXPECT_EQ(machine::next_retrace_change(c.t), c.change) << c.t;
    EXPECT_EQ(machine::next_retrace_start(c.t), c.start) << c.t;
  }
}

TEST(VirtualClock, EachPollThatWouldSpinStepsToTheNextChangeOfTheRetraceBit) {
  test::TestPc pc;
  struct Poll {
    uint8_t status;
    DotTicks time;
  };
  const Poll polls[] = {
      {0x00, 0},              // a first poll reads the present
      {0x09, kRetraceStart},  // the same answer would spin: on to the change
      {0x01, kRetraceEnd},
      {0x09, kFrameTicks + kRetraceStart},
  };
  for (const Poll& p : polls) {
    EXPECT_EQ(pc::inp(0x3DA), p.status);
    EXPECT_EQ(pc->now(), p.time);
  }
  pc->let_time_pass(kLine);  // busy for a line: the next poll reads the present
  EXPECT_EQ(pc::inp(0x3DA), 0x09);
  EXPECT_EQ(pc->now(), kFrameTicks + kRetraceStart + kLine);
  EXPECT_EQ(pc::inp(0x3DA), 0x01);
  EXPECT_EQ(pc->now(), kFrameTicks + kRetraceEnd);
  // Other ports and interrupts take no time.
  pc::outp(0x3C8, 0);
  pc::Registers regs{0x0B00};
  pc::interrupt(0x21, regs);
  EXPECT_EQ(pc->now(), kFrameTicks + kRetraceEnd);
}

TEST(ScanOut, EachRetraceStartHandsOverThePictureSayingWhetherItChanged) {
  test::TestPc pc;
  uint8_t* window = machine::linear_address(0xA0000);
  auto wait_retrace = [] {
    while (pc::inp(0x3DA) & 0x08) {
    }
    while (!(pc::inp(0x3DA) & 0x08)) {
    }
  };
  wait_retrace();             // first picture: changed
  wait_retrace();             // nothing touched
  window[320 * 200 - 1] = 7;  // last byte of the picture
  wait_retrace();
  window[320 * 200] = 7;  // beyond the picture: not shown
  wait_retrace();
  pc::outp(0x3C8, 255);
  for (int i = 0; i < 3; ++i) pc::outp(0x3C9, 63);
  wait_retrace();
  pc::Registers regs{0x0013};  // mode 13h clears the window, loads the palette
  pc::interrupt(0x10, regs);
  wait_retrace();
  wait_retrace();

  const bool changed[] = {true, false, true, false, true, true, false};
  ASSERT_EQ(pc.front_end.retraces.size(), std::size(changed));
  for (size_t i = 0; i < std::size(changed); ++i) {
    const auto& r = pc.front_end.retraces[i];
    EXPECT_EQ(r.changed, changed[i]) << "retrace " << i;
    EXPECT_EQ(r.time, DotTicks(i) * kFrameTicks + kRetraceStart) << "retrace " << i;
  }
  EXPECT_EQ(pc.front_end.retraces[4].entry_255_red, 63);
  EXPECT_EQ(pc.front_end.retraces[4].mode, 0x03);
  EXPECT_EQ(pc.front_end.retraces[5].mode, 0x13);
  EXPECT_EQ(pc.front_end.retraces[5].entry_255_red, 0);
}

TEST(RealClock, AWaitForTheRetraceSleepsUntilItsStartInsteadOfSpinning) {
  test::TestPc pc(machine::Clock::real_time);
  for (int i = 0; i < 4; ++i) {
    while (pc::inp(0x3DA) & 0x08) {
    }
    while (!(pc::inp(0x3DA) & 0x08)) {
    }
  }
  // Every wait slept, and the deadlines at retrace starts lie a whole number
  // of frames apart (more than one only if this machine fell behind).
  const auto& sleeps = pc.front_end.sleeps;
  ASSERT_GE(sleeps.size(), 4u);
  const double frame_ns = 1e9 * double(kFrameTicks) / double(machine::kDotClockHz);
  int on_the_frame_grid = 0;
  for (size_t i = 0; i < sleeps.size(); ++i) {
    for (size_t j = i + 1; j < sleeps.size(); ++j) {
      const double frames = double((sleeps[j] - sleeps[i]).count()) / frame_ns;
      on_the_frame_grid += frames > 0.5 && std::abs(frames - std::round(frames)) * frame_ns < 2.0;
    }
  }
  EXPECT_GE(on_the_frame_grid, 3) << "pairs of deadlines a whole number of frames apart";
  EXPECT_GE(pc.front_end.retraces.size(), 4u);
}

}  // namespace
