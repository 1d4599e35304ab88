#pragma once
// Per-row edge crossings of the triangle being drawn.

#include <cstdint>

#include "display/frame_buffer.h"

namespace raster {

// Marks a column field that holds no crossing. No crossing can fall on it
// (columns are kept within |x| < 2^31), so a crossing at column -1, off the
// left edge, stays a crossing.
constexpr int32_t kNoCrossing = INT32_MIN;

// First and second are in the order edges reach the row, not left and right.
struct SpanEntry {
  int32_t first_x;   // first crossing's column, or kNoCrossing
  int32_t second_x;  // second crossing's column, or kNoCrossing
  float first_u, first_v;    // reflection-map coordinates (whole numbers)
  float second_u, second_v;
};

// One entry per screen row, filled by trace_edge. draw_face does not use it:
// it takes each row's two crossings straight from the edge walks, the same
// crossings that tracing its edges into the table would leave.
extern SpanEntry SpanTable[display::kScreenHeight];

}  // namespace raster
