// SPDX-License-Identifier: MIT
#pragma once
// The picture painted straight into 32-bit window pixels at any size, for a
// window with no GPU behind it: the same sharp scaling as sharp_scaling.h
// (whole-number nearest-neighbour enlargement, then a linear step that only
// shrinks), so only the seams between picture pixels are blended. Each row
// of the picture is scaled across once; rows between seams are copies; rows
// of the picture that are as last painted are left as they are.

#include <cstdint>
#include <vector>

namespace picture {

class SharpPainter {
 public:
  // Paints `source_width` x `source_height` pictures as `width` x `height`
  // pixels. Preconditions: all four > 0.
  void resize(int source_width, int source_height, int width, int height);

  int width() const { return static_cast<int>(columns_.size()); }
  int height() const { return static_cast<int>(rows_.size()); }

  // The painted rows [first, end) that paint() wrote.
  struct Rows {
    int first, end;
  };

  // Writes the picture (`pixels`, row-major indices into `colours`) into
  // `target`, whose rows are `pitch` bytes apart, where it differs from the
  // last one painted there; `whole` writes all of it (the target is new).
  Rows paint(const uint8_t* pixels, const uint32_t* colours, uint8_t* target, int pitch, bool whole);

 private:
  // One output pixel along an axis: source pixels `first` and `second`,
  // `weight` of 256 parts from `second` (0 away from seams).
  struct Tap {
    int first, second;
    uint32_t weight;
  };
  static std::vector<Tap> taps(int source, int target);
  // Neighbouring output pixels with the same tap, copies of one source
  // pixel; a blended one stands alone.
  struct Run {
    Tap tap;
    int length;
  };

  int source_width_ = 0, source_height_ = 0;
  std::vector<Tap> columns_, rows_;
  std::vector<Run> column_runs_;
  std::vector<uint32_t> scaled_rows_;  // each source row at the painted width
  std::vector<uint8_t> last_pixels_;   // as last painted
  std::vector<uint32_t> last_colours_;
  std::vector<bool> row_changed_;  // per source row, in this paint
};

}  // namespace picture
