// SPDX-License-Identifier: MIT
#include "tools/record/gif_timing.h"

#include <algorithm>

#include "machine/vga_status.h"
#include "tools/record/settings.h"

namespace record {

namespace {
// One demo frame lasts kFrameTicks / kDotClockHz seconds, that many times 100 cs.
constexpr int64_t kFrameCsNumerator = machine::kFrameTicks * 100;
constexpr int64_t kFrameCsDenominator = machine::kDotClockHz;
}  // namespace

GifTiming::GifTiming(int64_t demo_frames)
    : demo_frames_(demo_frames),
      total_cs_((2 * demo_frames * kFrameCsNumerator + kFrameCsDenominator) / (2 * kFrameCsDenominator)),
      gif_frames_(std::max<int64_t>(1, std::min(demo_frames, total_cs_ / kMinGifDelayCs))) {}

int64_t GifTiming::start_cs(int64_t k) const { return k * total_cs_ / gif_frames_; }

int64_t GifTiming::demo_frame(int64_t k) const {
  const int64_t frame = start_cs(k) * kFrameCsDenominator / kFrameCsNumerator;
  return std::min(frame, demo_frames_ - 1);
}

int64_t GifTiming::delay_cs(int64_t k) const {
  // Only a one-frame GIF of a recording under 2 cs needs the minimum.
  return std::max(kMinGifDelayCs, start_cs(k + 1) - start_cs(k));
}

}  // namespace record
