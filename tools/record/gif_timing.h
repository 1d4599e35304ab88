// SPDX-License-Identifier: MIT
#pragma once
// When each GIF frame starts and which demo frame it shows, so that the GIF
// plays at the demo's refresh rate with every delay at least 2 cs.
//
// The demo's frames last 1.4268 cs each, less than GIF's shortest reliable
// delay. The GIF therefore cuts the recording's total time, rounded to whole
// centiseconds, into as many equal-as-possible frames of 2 cs or more as fit
// (each frame start rounded down, so the rounding carries to the next), and
// each GIF frame shows the demo frame on screen when it starts: frames are
// left out evenly and the GIF lasts exactly as long as the recording.

#include <cstdint>

namespace record {

class GifTiming {
 public:
  // The timing of a recording of `demo_frames` >= 1 frames.
  explicit GifTiming(int64_t demo_frames);

  // How many frames the GIF has, at least 1.
  int64_t frame_count() const { return gif_frames_; }

  // The recording's length in whole centiseconds.
  int64_t total_cs() const { return total_cs_; }

  // The demo frame (0-based) that GIF frame `k` shows; increases with k.
  int64_t demo_frame(int64_t k) const;

  // How long GIF frame `k` shows, in centiseconds, >= 2.
  int64_t delay_cs(int64_t k) const;

 private:
  int64_t start_cs(int64_t k) const;

  int64_t demo_frames_;
  int64_t total_cs_;
  int64_t gif_frames_;
};

}  // namespace record
