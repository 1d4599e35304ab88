#include "raster/raster_corner.h"

#include "raster/fixed8.h"
#include "raster/magnitude_below.h"
#include "raster/settings.h"

namespace raster {

namespace {

// Corners converted in one go: on the x87 each truncation would otherwise
// load a truncating control word and load the old one back.
constexpr int kBatch = 32;

// out[i] = trunc(values[i]) for i < count; every value below 2^31 in magnitude.
void truncate_all(const double* values, int32_t* out, int count) {
#if defined(__i386__) && !defined(__SSE2__)
  // The x87: one switch to rounding toward zero for the whole batch. Only
  // these fistp round in it, so no other arithmetic sees the mode.
  uint16_t saved;
  asm volatile("fnstcw %0" : "=m"(saved));
  const uint16_t toward_zero = saved | 0x0C00;  // rounding control bits 10-11 = 11b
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
#else
  for (int i = 0; i < count; ++i) out[i] = int32_t(values[i]);
#endif
}

bool within(int32_t value, int32_t low, int32_t high) { return value >= low && value <= high; }

// The corners of vertex_at(0) ... vertex_at(count - 1), a batch at a time.
template <typename VertexAt>
void convert(VertexAt vertex_at, int32_t count, RasterCorner* out) {
  for (int32_t first = 0; first < count; first += kBatch) {
    const int n = count - first < kBatch ? int(count - first) : kBatch;
    double values[kBatch][4];
    int32_t whole[kBatch][4];
    bool drawable[kBatch];
    for (int i = 0; i < n; ++i) {
      const mesh::Vertex& vertex = vertex_at(first + i);
      // Double precision: in single some components just below a boundary give another whole number.
      const double u = double(vertex.nx) * kMapScale + kMapOffset;
      const double v = double(vertex.ny) * kMapScale + kMapOffset;
      drawable[i] = magnitude_below<float, uint32_t>(vertex.sx, kScreenLimit) &&
                    magnitude_below<float, uint32_t>(vertex.sy, kScreenLimit) &&
                    magnitude_below<double, uint64_t>(u, kMapLimit) &&
                    magnitude_below<double, uint64_t>(v, kMapLimit);
      if (drawable[i]) {
        values[i][0] = vertex.sx;
        values[i][1] = vertex.sy;
        values[i][2] = u;
        values[i][3] = v;
      } else {
        values[i][0] = values[i][1] = values[i][2] = values[i][3] = 0.0;
      }
    }
    truncate_all(&values[0][0], &whole[0][0], 4 * n);
    for (int i = 0; i < n; ++i) {
      const int32_t x = whole[i][0], y = whole[i][1], u = whole[i][2], v = whole[i][3];
      uint32_t flags = 0;
      if (drawable[i]) {
        flags = kCornerDrawable;
        if (fits_narrow_fixed8(x, y, u, v)) flags |= kCornerNarrow;
        if (within(x, kSmallCornerMin, kSmallCornerMax) && within(y, kSmallCornerMin, kSmallCornerMax) &&
            within(u, kSmallCornerMin, kSmallCornerMax) && within(v, kSmallCornerMin, kSmallCornerMax)) {
          flags |= kCornerSmall;
        }
        if (within(u, 0, kMapSide - 1)) flags |= kCornerUInTable;
      }
      out[first + i] = RasterCorner{x, y, u, v, flags};
    }
  }
}

}  // namespace

void convert_corners(const mesh::Vertex* vertices, int32_t count, RasterCorner* out) {
  convert([vertices](int32_t i) -> const mesh::Vertex& { return vertices[i]; }, count, out);
}

void convert_corners(const mesh::Vertex& a, const mesh::Vertex& b, const mesh::Vertex& c, RasterCorner out[3]) {
  const mesh::Vertex* corners[3] = {&a, &b, &c};
  convert([&corners](int32_t i) -> const mesh::Vertex& { return *corners[i]; }, 3, out);
}

}  // namespace raster
