// SPDX-License-Identifier: MIT
// The build fails here when raster_layout.inc, which the rasterizer's nasm
// routines include, no longer matches the C++.

#include <cstddef>

#include "display/frame_buffer.h"
#include "raster/fixed8.h"
#include "raster/raster_corner.h"
#include "raster/reflection_map.h"
#include "raster/small_division.h"
#include "raster/x86/raster_layout.h"

namespace raster {
namespace {

namespace layout = x86_layout;

#define BLOB_SAME_OFFSET(type, field, twin) \
  static_assert(offsetof(type, field) == layout::twin, #type "::" #field " is not where raster_layout.inc has it")

BLOB_SAME_OFFSET(RasterCorner, x, RasterCorner_x);
BLOB_SAME_OFFSET(RasterCorner, y, RasterCorner_y);
BLOB_SAME_OFFSET(RasterCorner, u, RasterCorner_u);
BLOB_SAME_OFFSET(RasterCorner, v, RasterCorner_v);
BLOB_SAME_OFFSET(RasterCorner, flags, RasterCorner_flags);
static_assert(sizeof(RasterCorner) == layout::RasterCorner_size, "RasterCorner's size differs from raster_layout.inc's");

static_assert(layout::SCREEN_WIDTH == display::kScreenWidth && layout::SCREEN_HEIGHT == display::kScreenHeight,
              "the screen's size differs from raster_layout.inc's");
static_assert(layout::FIXED8_SHIFT == kFixed8Shift, "the fixed-point shift differs from raster_layout.inc's");
static_assert(layout::RECIPROCAL_SHIFT == kReciprocalShift && layout::SMALL_DIVISOR_LIMIT == kSmallDivisorLimit &&
                  sizeof(kReciprocals) == 4 * layout::SMALL_DIVISOR_LIMIT,
              "the reciprocal table differs from raster_layout.inc's");
static_assert(layout::MAP_BYTES == kReflectionMapSize, "the table's size differs from raster_layout.inc's");
// The routines index the table by (v & 0xFF00) + (u >> 8) built from bytes.
static_assert(kWholeLowByte == 0xFF00 && kFixed8Shift == 8, "the table index is made of two bytes");

}  // namespace
}  // namespace raster
