// SPDX-License-Identifier: MIT
// The build fails here when raster_layout.inc, which the rasterizer's nasm
// routines include, no longer matches the C++.

#include "display/frame_buffer.h"
#include "pc/asm_layout_check.h"
#include "pc/x87_control.h"
#include "raster/fixed8.h"
#include "raster/raster_corner.h"
#include "raster/reflection_map.h"
#include "raster/settings.h"
#include "raster/small_division.h"
#include "raster/x86/raster_layout.h"

namespace raster {
namespace {

namespace layout = x86_layout;

#define BLOB_LAYOUT_FILE "raster_layout.inc"

BLOB_SAME_OFFSET(RasterCorner, x, layout::RasterCorner_x);
BLOB_SAME_OFFSET(RasterCorner, y, layout::RasterCorner_y);
BLOB_SAME_OFFSET(RasterCorner, u, layout::RasterCorner_u);
BLOB_SAME_OFFSET(RasterCorner, v, layout::RasterCorner_v);
BLOB_SAME_OFFSET(RasterCorner, flags, layout::RasterCorner_flags);
BLOB_SAME_SIZE(RasterCorner, layout::RasterCorner_size);

static_assert(layout::SCREEN_WIDTH == display::kScreenWidth && layout::SCREEN_HEIGHT == display::kScreenHeight,
              "the screen's size differs from raster_layout.inc's");
static_assert(layout::FIXED8_SHIFT == kFixed8Shift, "the fixed-point shift differs from raster_layout.inc's");
static_assert(layout::RECIPROCAL_SHIFT == kReciprocalShift && layout::SMALL_DIVISOR_LIMIT == kSmallDivisorLimit &&
                  sizeof(kReciprocals) == 4 * layout::SMALL_DIVISOR_LIMIT,
              "the reciprocal table differs from raster_layout.inc's");
static_assert(layout::MAP_BYTES == kReflectionMapSize, "the table's size differs from raster_layout.inc's");
// The routines index the table by (v & 0xFF00) + (u >> 8) built from bytes.
static_assert(kWholeLowByte == 0xFF00 && kFixed8Shift == 8, "the table index is made of two bytes");

static_assert(layout::CORNER_DRAWABLE == kCornerDrawable && layout::CORNER_NARROW == kCornerNarrow &&
                  layout::CORNER_SMALL == kCornerSmall && layout::CORNER_U_IN_TABLE == kCornerUInTable &&
                  layout::CORNER_ON_SCREEN == kCornerOnScreen,
              "the corner flags differ from raster_layout.inc's");
static_assert(-int32_t(layout::SMALL_CORNER_BIAS) == kSmallCornerMin &&
                  int32_t(layout::SMALL_CORNER_SPAN) == kSmallCornerMax - kSmallCornerMin + 1,
              "the small corners' range differs from raster_layout.inc's");
static_assert(layout::NARROW_LIMIT == kNarrowFixed8Limit && double(layout::MAP_LIMIT) == kMapLimit &&
                  layout::MAP_SIDE == kMapSide && double(layout::MAP_SCALE) == kMapScale &&
                  double(layout::MAP_OFFSET) == kMapOffset,
              "the corner conversion's limits differ from raster_layout.inc's");
static_assert(layout::ROUND_TOWARD_ZERO == pc::kX87RoundTowardZero,
              "the rounding bits differ from raster_layout.inc's");
// The conversion's test of the screen position: beyond 2^31 the x87 gives INT32_MIN.
static_assert(kScreenLimit == 2147483648.0f, "the screen limit is the x87's integer range");

#undef BLOB_LAYOUT_FILE

}  // namespace
}  // namespace raster
