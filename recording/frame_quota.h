// SPDX-License-Identifier: MIT
#pragma once
// The rule for a run of N frames, shared by everything that runs the
// program for a given number of frames (blob-record, BLOBREC.EXE, the page's
// ?frames=N): each retrace in graphics mode shows the next presented frame,
// and once the Nth has been shown the key is down.

#include <cstdint>

#include "pc/pc_interface.h"

namespace recording {

constexpr int64_t kDefaultFrames = 70;  // one second of the demo
constexpr int64_t kMaxFrames = 2147483647;

class FrameQuota {
 public:
  explicit FrameQuota(int64_t frames) : frames_(frames) {}

  // Counts a retrace seen in video mode `mode` when it shows one of the N
  // frames: a graphics-mode retrace before the Nth frame. True when it was
  // counted.
  bool count(int mode) {
    if (mode != pc::kGraphicsMode || counted_ >= frames_) return false;
    ++counted_;
    return true;
  }

  // The key: true once all N frames have been shown.
  bool reached() const { return counted_ >= frames_; }

  // Frames shown so far, 0 ... N.
  int64_t counted() const { return counted_; }

 private:
  int64_t frames_;
  int64_t counted_ = 0;
};

}  // namespace recording
