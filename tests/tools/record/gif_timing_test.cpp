// SPDX-License-Identifier: MIT
// Which demo frames the GIF keeps and how long each shows.

#include <gtest/gtest.h>

#include <cmath>

#include "machine/vga_status.h"
#include "tools/record/gif_timing.h"

namespace {

// One demo frame, in centiseconds.
const double kFrameCs = 100.0 * double(machine::kFrameTicks) / double(machine::kDotClockHz);

TEST(GifTiming, DelaysOfAtLeast2csAddUpToTheRecordingAndShowTheFrameOnScreen) {
  for (int64_t frames : {2, 3, 4, 5, 7, 70, 71, 140, 1001, 70086}) {
    const record::GifTiming timing(frames);
    EXPECT_EQ(timing.total_cs(), std::llround(frames * kFrameCs)) << frames;
    EXPECT_EQ(timing.frame_count(), std::min<int64_t>(frames, timing.total_cs() / 2)) << frames;
    int64_t start = 0;
    int64_t previous = -1;
    for (int64_t k = 0; k < timing.frame_count(); ++k) {
      const int64_t shown = timing.demo_frame(k);
      ASSERT_GE(timing.delay_cs(k), 2) << frames << " frames, GIF frame " << k;
      ASSERT_GT(shown, previous) << frames << " frames, GIF frame " << k;
      // The frame shown is the one on the demo's screen when the GIF frame starts.
      ASSERT_LE(double(shown) * kFrameCs, double(start)) << frames << " frames, GIF frame " << k;
      ASSERT_GT(double(shown + 1) * kFrameCs, double(start)) << frames << " frames, GIF frame " << k;
      start += timing.delay_cs(k);
      previous = shown;
    }
    EXPECT_EQ(start, timing.total_cs()) << frames;
    EXPECT_EQ(timing.demo_frame(0), 0);
    EXPECT_LT(previous, frames);
  }
}

TEST(GifTiming, ShortAndLongestRecordings) {
  const record::GifTiming one(1);  // 1.43 cs: a still picture, at the 2 cs minimum
  EXPECT_EQ(one.frame_count(), 1);
  EXPECT_EQ(one.delay_cs(0), 2);

  const record::GifTiming three(3);  // 4.28 cs: two frames of 2 cs
  EXPECT_EQ(three.frame_count(), 2);
  EXPECT_EQ(three.delay_cs(0) + three.delay_cs(1), 4);

  const int64_t most = 2147483647;
  const record::GifTiming longest(most);
  EXPECT_EQ(longest.total_cs(), std::llround(double(most) * kFrameCs));
  const int64_t last = longest.frame_count() - 1;
  EXPECT_GE(longest.delay_cs(last), 2);
  EXPECT_LT(longest.demo_frame(last), most);
  EXPECT_GT(longest.demo_frame(last), longest.demo_frame(last - 1));
}

}  // namespace
