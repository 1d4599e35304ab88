// SPDX-License-Identifier: MIT
#pragma once
// blob-dump's monitor and keyboard: appends each frame the program presents
// to a frame dump (frame_dump.h) and presses a key after the last one.

#include <cstdint>
#include <cstdio>

#include "machine/front_end.h"

namespace frame_dump {

class DumpingFrontEnd : public machine::FrontEnd {
 public:
  // Writes `frames` >= 1 frames to `file`, which stays the caller's.
  DumpingFrontEnd(std::FILE* file, int64_t frames) : file_(file), frames_wanted_(frames) {}

  void vertical_retrace(const machine::ScreenImage& image, bool changed) override;
  bool keystroke_waiting() override { return frames_ >= frames_wanted_ || failed_; }

  // True if every frame was written.
  bool complete() const { return !failed_ && frames_ == frames_wanted_; }

 private:
  std::FILE* file_;
  int64_t frames_wanted_;
  int64_t frames_ = 0;
  bool failed_ = false;
};

}  // namespace frame_dump
