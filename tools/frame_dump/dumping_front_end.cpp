// SPDX-License-Identifier: MIT
#include "tools/frame_dump/dumping_front_end.h"

#include "recording/frame_dump.h"

namespace frame_dump {

// Appends pixels, then palette, for graphics-mode images until enough frames are counted or a
// write fails; either condition also makes keystroke_waiting() true.
void DumpingFrontEnd::vertical_retrace(const machine::ScreenImage& image, bool) {
  if (image.mode != pc::kGraphicsMode || frames_ >= frames_wanted_ || failed_) return;
  ++frames_;
  if (std::fwrite(image.pixels, 1, pc::kGraphicsBytes, file_) != size_t(pc::kGraphicsBytes) ||
      std::fwrite(image.palette, 1, kDacBytes, file_) != size_t(kDacBytes)) {
    failed_ = true;
  }
}

}  // namespace frame_dump
