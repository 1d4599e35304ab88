// SPDX-License-Identifier: MIT
#pragma once
// The newest picture the VGA sent, handed from the program's thread to the
// thread that shows it. The writer only copies under a short lock: it never
// waits for the reader's drawing, so the retrace clock keeps its own pace.

#include <array>
#include <cstdint>
#include <mutex>

#include "machine/front_end.h"

namespace host {

struct Picture {
  bool graphics = false;  // false: text mode, which the window shows blank
  std::array<uint8_t, pc::kGraphicsBytes> pixels{};
  std::array<uint8_t, machine::kScreenImagePaletteEntries * 3> palette{};  // 6-bit red, green, blue
};

class LatestFrame {
 public:
  // Keeps a copy of `image` as the newest picture.
  void put(const machine::ScreenImage& image);

  // Copies the newest picture into `picture` when it is newer than the one
  // taken last, and says whether it did. One reader only.
  bool take(Picture& picture);

 private:
  std::mutex lock_;
  Picture latest_;
  uint64_t put_count_ = 0;
  uint64_t taken_count_ = 0;
};

}  // namespace host
