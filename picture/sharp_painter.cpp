// SPDX-License-Identifier: MIT
#include "picture/sharp_painter.h"

#include <algorithm>
#include <cmath>
#include <cstring>

#include "picture/sharp_scaling.h"

namespace picture {
namespace {

// Scales a palette picture into 32-bit pixels, first across and then down. resize() builds one tap
// per output column and row and must run before paint(). paint() refreshes the scaled copy of each
// source row that changed, then copies or blends those copies into the output rows that draw on
// them. What changed is judged against the last call's pixels and colours, so the target must
// still hold that painting unless `whole` is set.
constexpr int kNoTextureLimit = 1 << 30;

// `a` and `b` mixed per 8-bit channel, `weight` of 256 parts from `b`.
uint32_t blend(uint32_t a, uint32_t b, uint32_t weight) {
  const uint32_t keep = 256 - weight;
  // Red and blue share one multiplication: the weights add up to 256, so a channel reaches at most
  // 255 * 256 = 65280 and stays within its 16 bits.
  const uint32_t red_blue = ((a & 0x00FF00FFu) * keep + (b & 0x00FF00FFu) * weight) >> 8;
  const uint32_t alpha_green = ((a >> 8 & 0x00FF00FFu) * keep + (b >> 8 & 0x00FF00FFu) * weight) >> 8;
  return (red_blue & 0x00FF00FFu) | (alpha_green & 0x00FF00FFu) << 8;
}

// Two pixels at once, each as blend() does it: the channels sit in 16-bit
// lanes, where a product never reaches the next lane.
uint64_t blend_two(uint64_t a, uint64_t b, uint64_t weight) {
  constexpr uint64_t kLanes = 0x00FF00FF00FF00FFull;
  const uint64_t keep = 256 - weight;
  const uint64_t low = (((a & kLanes) * keep + (b & kLanes) * weight) >> 8) & kLanes;
  const uint64_t high = (((a >> 8 & kLanes) * keep + (b >> 8 & kLanes) * weight) >> 8) & kLanes;
  return low | high << 8;
}

// `out` = `first` and `second` blended, `width` pixels.
void blend_row(const uint32_t* first, const uint32_t* second, uint32_t weight, uint32_t* out, size_t width) {
  size_t x = 0;
  for (; x + 2 <= width; x += 2) {
    uint64_t a, b;
    std::memcpy(&a, first + x, sizeof a);
    std::memcpy(&b, second + x, sizeof b);
    const uint64_t mixed = blend_two(a, b, weight);
    std::memcpy(out + x, &mixed, sizeof mixed);
  }
  if (x < width) out[x] = blend(first[x], second[x], weight);
}

}  // namespace

std::vector<SharpPainter::Tap> SharpPainter::taps(int source, int target) {
  // The enlarged picture exists only as coordinates, so no texture size applies.
  const int scale = integer_prescale(source, target, kNoTextureLimit);
  const int enlarged = source * scale;
  std::vector<Tap> result(target);
  for (int i = 0; i < target; ++i) {
    // The centre of output pixel i on the enlarged picture, as a linear
    // filter samples it.
    const double at = std::clamp((i + 0.5) * enlarged / target - 0.5, 0.0, enlarged - 1.0);
    const int left = static_cast<int>(at);
    const int right = std::min(left + 1, enlarged - 1);
    Tap& tap = result[i];
    // From 320 to 800 the scale is 3 and `enlarged` 960: output pixel 2 samples at 2.5, between
    // enlarged pixels 2 and 3, which belong to source pixels 0 and 1, so its weight is 128.
    tap.first = left / scale;
    tap.second = right / scale;
    tap.weight = tap.first == tap.second ? 0 : static_cast<uint32_t>(std::lround((at - left) * 256));
    // A fraction that rounds up to 256 takes the second pixel alone.
    if (tap.weight == 256) tap.first = tap.second;
    if (tap.weight == 256 || tap.weight == 0) {
      tap.weight = 0;
      // Naming one pixel twice keeps paint() from redrawing an output row when only an unused
      // neighbour changed.
      tap.second = tap.first;  // one source pixel only
    }
  }
  return result;
}

void SharpPainter::resize(int source_width, int source_height, int width, int height) {
  source_width_ = source_width;
  source_height_ = source_height;
  columns_ = taps(source_width, width);
  rows_ = taps(source_height, height);
  column_runs_.clear();
  for (const Tap& tap : columns_) {
    Run* last = column_runs_.empty() ? nullptr : &column_runs_.back();
    if (last != nullptr && tap.weight == 0 && last->tap.weight == 0 && last->tap.first == tap.first) {
      ++last->length;
    } else {
      column_runs_.push_back({tap, 1});
    }
  }
  scaled_rows_.assign(static_cast<size_t>(source_height) * width, 0);
  // With no last pixels the next paint() is a whole one and compares nothing with a picture of
  // another size.
  last_pixels_.clear();
  row_changed_.assign(source_height, true);
}

SharpPainter::Rows SharpPainter::paint(const uint8_t* pixels, const uint32_t* colours, uint8_t* target, int pitch,
                                       bool whole) {
  const size_t width = columns_.size();
  const size_t picture_size = static_cast<size_t>(source_width_) * source_height_;
  // New colours alter the scaled rows even where the indices are the same. The empty test comes
  // first, so last_colours_ is not read before it is filled.
  whole = whole || last_pixels_.empty() || !std::equal(colours, colours + 256, last_colours_.begin());
  for (int y = 0; y < source_height_; ++y) {
    const uint8_t* row = pixels + static_cast<size_t>(y) * source_width_;
    row_changed_[y] = whole || std::memcmp(row, last_pixels_.data() + (row - pixels), source_width_) != 0;
    if (!row_changed_[y]) continue;
    uint32_t* out = scaled_rows_.data() + y * width;
    for (const Run& run : column_runs_) {
      const uint32_t first = colours[row[run.tap.first]];
      if (run.tap.weight == 0) {
        std::fill_n(out, run.length, first);
      } else {
        *out = blend(first, colours[row[run.tap.second]], run.tap.weight);
      }
      out += run.length;
    }
  }
  last_pixels_.assign(pixels, pixels + picture_size);
  last_colours_.assign(colours, colours + 256);

  Rows written{static_cast<int>(rows_.size()), 0};
  for (size_t y = 0; y < rows_.size(); ++y) {
    const Tap& tap = rows_[y];
    // A seam row mixes two source rows, so a change in either redraws it.
    if (!row_changed_[tap.first] && !row_changed_[tap.second]) continue;
    written.first = std::min(written.first, static_cast<int>(y));
    written.end = static_cast<int>(y) + 1;
    auto* out = reinterpret_cast<uint32_t*>(target + y * pitch);
    const uint32_t* first = scaled_rows_.data() + tap.first * width;
    if (tap.weight == 0) {
      std::memcpy(out, first, width * sizeof(uint32_t));
    } else {
      blend_row(first, scaled_rows_.data() + tap.second * width, tap.weight, out, width);
    }
  }
  // Nothing was written: the range becomes 0 to 0 instead of starting at the height.
  if (written.end == 0) written.first = 0;
  return written;
}

}  // namespace picture
