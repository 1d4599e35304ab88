// SPDX-License-Identifier: MIT
// The page's clock driven by simulated animation frames, with a program that
// waits for each retrace start and then computes its frame for a while of
// wall-clock time: the frame rate the page gets at various display rates,
// while hidden, after a stall, and when the program is too slow.

#include "web/page_clock.h"

#include <gtest/gtest.h>

#include <cstdint>

#include "machine/vga_status.h"

namespace {

constexpr int64_t kNsPerSecond = 1'000'000'000;

// The start of the k-th retrace after power-on, in nanoseconds (rounded up).
int64_t retrace_start_ns(int64_t k) {
  const int64_t ticks = k * machine::kFrameTicks + machine::kRetraceStartInFrame;
  return (ticks * kNsPerSecond + machine::kDotClockHz - 1) / machine::kDotClockHz;
}

// A program that presents a frame at every retrace it reaches.
class SimulatedPage {
 public:
  explicit SimulatedPage(int64_t compute_ns) : compute_ns_(compute_ns), clock_(0) {}

  // One animation frame at `wall`: runs every frame that is due.
  void animation_frame(int64_t wall) {
    wall_ = wall;
    clock_.animation_frame(wall_);
    while (clock_.reach(retrace_start_ns(next_retrace_), wall_)) {
      const int64_t at = clock_.now(wall_);
      EXPECT_EQ(at, retrace_start_ns(next_retrace_));
      ++frames_;
      wall_ += compute_ns_;  // the frame's work
      const int64_t after = clock_.now(wall_);
      EXPECT_EQ(after, at + compute_ns_);
      while (retrace_start_ns(next_retrace_) <= after) ++next_retrace_;  // the next one to wait for
    }
  }

  // Animation frames every `period` ns from `from` until `until`; one that
  // falls while the last is still running waits for the next refresh.
  void run(int64_t from, int64_t until, int64_t period) {
    for (int64_t wall = from; wall < until; wall += period) {
      if (wall >= wall_) animation_frame(wall);
    }
  }

  web::PageClock& clock() { return clock_; }
  int64_t frames() const { return frames_; }

 private:
  int64_t compute_ns_;
  web::PageClock clock_;
  int64_t wall_ = 0;
  int64_t next_retrace_ = 0;
  int64_t frames_ = 0;
};

// 10 s at 70.086 Hz is 700.86 retraces: 700 have started, whatever the
// display's refresh.
TEST(PageClock, KeepsTheRetraceRateAtAnyDisplayRate) {
  for (int display_hz : {24, 30, 60, 75, 109, 120, 144, 240}) {
    SimulatedPage page(2'000'000);
    page.run(0, 10 * kNsPerSecond + 1, kNsPerSecond / display_hz);
    EXPECT_EQ(page.frames(), 700) << display_hz << " Hz";
  }
}

TEST(PageClock, HiddenPageStopsAndDoesNotCatchUp) {
  SimulatedPage page(1'000'000);
  page.run(0, 2 * kNsPerSecond, kNsPerSecond / 60);
  const int64_t before = page.frames();
  page.clock().pause();  // hidden for 5 s: no animation frames
  page.animation_frame(7 * kNsPerSecond);
  EXPECT_EQ(page.frames(), before) << "the first frame after the pause grants nothing";
  page.run(7 * kNsPerSecond + kNsPerSecond / 60, 9 * kNsPerSecond, kNsPerSecond / 60);
  EXPECT_NEAR(page.frames() - before, 140, 2) << "then 2 s more at 70 Hz";
}

TEST(PageClock, StallIsMadeUpOnlyToTheLimit) {
  SimulatedPage page(1'000'000);
  page.run(0, kNsPerSecond, kNsPerSecond / 60);
  const int64_t before = page.frames();
  page.animation_frame(kNsPerSecond + 2 * kNsPerSecond);  // 2 s without an animation frame
  EXPECT_LE(page.frames() - before, 8) << "100 ms at most";
}

// A program that needs 20 ms a frame reaches every other retrace, as on a
// PC too slow for the retrace rate.
TEST(PageClock, SlowProgramMissesRetracesAsOnASlowPc) {
  SimulatedPage page(20'000'000);
  page.run(0, 10 * kNsPerSecond, kNsPerSecond / 60);
  EXPECT_NEAR(page.frames(), 350, 10);
}

}  // namespace
