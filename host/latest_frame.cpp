// SPDX-License-Identifier: MIT
#include "host/latest_frame.h"

#include <cstring>

namespace host {

void LatestFrame::put(const machine::ScreenImage& image) {
  std::lock_guard hold(lock_);
  latest_.graphics = image.mode == pc::kGraphicsMode;
  // In text mode the pixels and palette of the last graphics picture stay behind, so they mean
  // something only while `graphics` is true.
  if (latest_.graphics) {
    std::memcpy(latest_.pixels.data(), image.pixels, latest_.pixels.size());
    std::memcpy(latest_.palette.data(), image.palette, latest_.palette.size());
  }
  ++put_count_;
}

bool LatestFrame::take(Picture& picture) {
  std::lock_guard hold(lock_);
  // Equal counts mean nothing new, as before the first put(). Several puts between two takes yield
  // just the newest picture.
  if (taken_count_ == put_count_) return false;
  taken_count_ = put_count_;
  picture = latest_;
  return true;
}

}  // namespace host
