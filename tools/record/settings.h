#pragma once
// blob-record's fixed values.

#include <cstdint>

#include "machine/front_end.h"
#include "recording/frame_quota.h"

namespace record {

using recording::kDefaultFrames;
using recording::kMaxFrames;

constexpr int kFrameWidth = machine::kScreenImageWidth;
constexpr int kFrameHeight = machine::kScreenImageHeight;
constexpr int kPaletteEntries = machine::kScreenImagePaletteEntries;

// A 320 x 200 picture fills a 4:3 screen: each pixel is 5 wide to 6 high,
// so 6 pixels a unit across and 5 down.
constexpr int kPixelsPerUnitX = 6;
constexpr int kPixelsPerUnitY = 5;
// GIF's pixel aspect byte b means width / height = (b + 15) / 64; 38 is
// the nearest to 5 / 6.
constexpr uint8_t kGifAspectByte = 38;

// GIF delays are whole centiseconds; viewers slow any delay under 2 cs.
constexpr int64_t kMinGifDelayCs = 2;

}  // namespace record
