// SPDX-License-Identifier: MIT
#pragma once
// blob-record's fixed values.

#include <cstdint>
#include <numeric>

#include "machine/front_end.h"
#include "machine/vga_status.h"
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

// The video's frame rate: the PC's refresh, dot clock / dots a frame, as a
// fraction in lowest terms (125875 / 1796, 70.086 Hz); one frame is the
// time base's tick.
constexpr int64_t kRefreshGcd = std::gcd(machine::kDotClockHz, machine::kFrameTicks);
constexpr int kVideoFramesPerSecondNum = static_cast<int>(machine::kDotClockHz / kRefreshGcd);
constexpr int kVideoFramesPerSecondDen = static_cast<int>(machine::kFrameTicks / kRefreshGcd);

// The video's picture: 4:3 with square pixels, as the window shows it.
constexpr int kDefaultVideoWidth = 1280;
constexpr int kDefaultVideoHeight = 960;
constexpr int kMinVideoWidth = 320;
constexpr int kMaxVideoWidth = 3840;

// A key frame at least every two seconds, so a player can seek.
constexpr int kVideoKeyFrameInterval = 140;
// Constant quality: visually lossless for this flat-shaded picture.
constexpr char kH264Quality[] = "18";  // x264's crf, 0 (lossless) ... 51
constexpr char kVp9Quality[] = "24";   // libvpx's crf, 0 ... 63

}  // namespace record
