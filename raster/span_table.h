#pragma once
// Per-row edge crossings of the triangle being drawn.

#include <cstdint>

#include "raster/frame_buffer.h"

namespace raster {

// Marks a column field that holds no crossing.
constexpr int32_t kNoCrossing = -1;

struct SpanEntry {
  int32_t first_x;   // first crossing's column, or kNoCrossing
  int32_t second_x;  // second crossing's column, or kNoCrossing
  float first_u, first_v;    // reflection-map coordinates (whole numbers)
  float second_u, second_v;
};

extern SpanEntry SpanTable[kScreenHeight];

}  // namespace raster
