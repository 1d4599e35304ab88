// SPDX-License-Identifier: MIT
#include "raster/raster_corner.h"

#include "display/frame_buffer.h"
#include "pc/x87_control.h"
#include "raster/fixed8.h"
#include "raster/magnitude_below.h"
#include "raster/settings.h"

namespace raster {

namespace {

// Corners converted in one go: on the x87 each truncation would otherwise
// load a truncating control word and load the old one back.
constexpr int kBatch = 32;

#if defined(__i386__) && !defined(__SSE2__)
// The x87 truncates any value: one beyond 32 bits, an infinity or a NaN
// becomes the "integer indefinite" INT32_MIN (the invalid-operation
// exception is masked), which no value within the limits gives.
constexpr bool kTruncatesAnyValue = true;

// out[i] = trunc(values[i]) for i < count (count > 0), with one switch to
// rounding toward zero for the whole batch. Only these fistp round in it,
// so no other arithmetic sees the mode.
void truncate_all(const double* values, int32_t* out, int count) {
  uint16_t saved;
  asm volatile("fnstcw %0" : "=m"(saved));
  const uint16_t toward_zero = saved | pc::kX87RoundTowardZero;
  asm volatile(
      "fldcw %[toward_zero]\n\t"
      "1:\n\t"
      "fldl (%[values])\n\t"
      "fistpl (%[out])\n\t"
      "addl $8, %[values]\n\t"
      "addl $4, %[out]\n\t"
      "decl %[count]\n\t"
      "jnz 1b\n\t"
      "fldcw %[saved]"
      : [values] "+r"(values), [out] "+r"(out), [count] "+r"(count)
      : [toward_zero] "m"(toward_zero), [saved] "m"(saved)
      : "memory", "cc");
}
#else
// Elsewhere a conversion beyond 32 bits is undefined: the values are
// tested first.
constexpr bool kTruncatesAnyValue = false;

// out[i] = trunc(values[i]) for i < count; every value below 2^31 in magnitude.
void truncate_all(const double* values, int32_t* out, int count) {
  for (int i = 0; i < count; ++i) out[i] = int32_t(values[i]);
}
#endif

// Whether every one of the four values lies in low ... low + 2^bits - 1: as
// unsigned offsets from low, their bits together stay below 2^bits.
template <int kBits>
bool all_within(int32_t low, int32_t a, int32_t b, int32_t c, int32_t d) {
  const uint32_t offsets = (uint32_t(a) - uint32_t(low)) | (uint32_t(b) - uint32_t(low)) |
                           (uint32_t(c) - uint32_t(low)) | (uint32_t(d) - uint32_t(low));
  return offsets < (uint32_t{1} << kBits);
}
constexpr int kSmallCornerBits = 9;
static_assert(kSmallCornerMax - kSmallCornerMin + 1 == 1 << kSmallCornerBits, "the small range is a power of two");

// The flags of a drawable corner.
uint32_t corner_flags(int32_t x, int32_t y, int32_t u, int32_t v) {
  uint32_t flags = kCornerDrawable;
  if (all_within<kSmallCornerBits>(kSmallCornerMin, x, y, u, v)) {
    flags |= kCornerSmall | kCornerNarrow;
  } else if (fits_narrow_fixed8(x, y, u, v)) {
    flags |= kCornerNarrow;
  }
  if (uint32_t(u) < uint32_t(kMapSide)) flags |= kCornerUInTable;
  if (uint32_t(x) < uint32_t(display::kScreenWidth)) flags |= kCornerOnScreen;
  return flags;
}

// corner_at(i) = the corner of vertex_at(i) for i < count, a batch at a time.
template <typename VertexAt, typename CornerAt>
void convert(VertexAt vertex_at, int32_t count, CornerAt corner_at) {
  for (int32_t first = 0; first < count; first += kBatch) {
    const int n = count - first < kBatch ? int(count - first) : kBatch;
    double values[kBatch][4];
    int32_t whole[kBatch][4];
    bool drawable[kBatch];
    for (int i = 0; i < n; ++i) {
      const mesh::Vertex& vertex = vertex_at(first + i);
      // Double precision: in single some components just below a boundary give another whole number.
      double* value = values[i];
      value[0] = vertex.sx;
      value[1] = vertex.sy;
      value[2] = double(vertex.nx) * kMapScale + kMapOffset;
      value[3] = double(vertex.ny) * kMapScale + kMapOffset;
      if constexpr (!kTruncatesAnyValue) {
        drawable[i] = magnitude_below_at<float, uint32_t>(&vertex.sx, kScreenLimit) &&
                      magnitude_below_at<float, uint32_t>(&vertex.sy, kScreenLimit) &&
                      magnitude_below_at<double, uint64_t>(&value[2], kMapLimit) &&
                      magnitude_below_at<double, uint64_t>(&value[3], kMapLimit);
        if (!drawable[i]) value[0] = value[1] = value[2] = value[3] = 0.0;
      }
    }
    truncate_all(&values[0][0], &whole[0][0], 4 * n);
    for (int i = 0; i < n; ++i) {
      const int32_t x = whole[i][0], y = whole[i][1], u = whole[i][2], v = whole[i][3];
      if constexpr (kTruncatesAnyValue) {
        // |value| < limit exactly when |trunc(value)| < limit (the limits
        // are whole numbers); beyond 2^31 the truncation is INT32_MIN.
        constexpr uint32_t kMapBound = uint32_t(kMapLimit);
        drawable[i] = x != INT32_MIN && y != INT32_MIN && uint32_t(u) + (kMapBound - 1) < 2 * kMapBound - 1 &&
                      uint32_t(v) + (kMapBound - 1) < 2 * kMapBound - 1;
      }
      corner_at(first + i) =
          drawable[i] ? RasterCorner{x, y, u, v, corner_flags(x, y, u, v)} : RasterCorner{0, 0, 0, 0, 0};
    }
  }
}

}  // namespace

void convert_corners(const mesh::Vertex* vertices, int32_t count, RasterCorner* out) {
  convert([vertices](int32_t i) -> const mesh::Vertex& { return vertices[i]; }, count,
          [out](int32_t i) -> RasterCorner& { return out[i]; });
}

void convert_corners(const mesh::Vertex* vertices, const int32_t* indices, int32_t count, RasterCorner* corners) {
#if BLOB_X86_ASSEMBLY
  convert_corners_x86(vertices, indices, count, corners);
#else
  convert([vertices, indices](int32_t i) -> const mesh::Vertex& { return vertices[indices[i]]; }, count,
          [corners, indices](int32_t i) -> RasterCorner& { return corners[indices[i]]; });
#endif
}

void convert_corners(const mesh::Vertex& a, const mesh::Vertex& b, const mesh::Vertex& c, RasterCorner out[3]) {
  const mesh::Vertex* corners[3] = {&a, &b, &c};
  convert([&corners](int32_t i) -> const mesh::Vertex& { return *corners[i]; }, 3,
          [out](int32_t i) -> RasterCorner& { return out[i]; });
}

}  // namespace raster
