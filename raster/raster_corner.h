// SPDX-License-Identifier: MIT
#pragma once
// A vertex as the scan conversion uses it: its screen column and row and
// its reflection-map coordinates, each truncated toward zero, worked out
// once a frame for all vertices rather than once for each face's corner.

#include <cstdint>

#include "mesh/mesh.h"

namespace raster {

// What a face's corners allow; a face draws with the flags all three share.
enum CornerFlags : uint32_t {
  kCornerDrawable = 1,   // sx, sy finite and below 2^31, map coordinates below 2^24 in magnitude
  kCornerNarrow = 2,     // every coordinate within +-kNarrowFixed8Limit (fixed8.h)
  kCornerSmall = 4,      // every coordinate within kSmallCornerMin ... kSmallCornerMax
  kCornerUInTable = 8,   // 0 <= u < 256: the lookups stay on the table row
  kCornerOnScreen = 16,  // 0 <= x < 320: a screen column
};

// A small corner's coordinates, which hold the screen's columns and rows and
// a unit normal's map coordinates: the differences between two of them, and
// the rows and columns between them, are below kSmallDivisorLimit
// (small_division.h).
constexpr int32_t kSmallCornerMin = -128;
constexpr int32_t kSmallCornerMax = 383;

struct RasterCorner {
  int32_t x, y;    // trunc(sx), trunc(sy)
  int32_t u, v;    // trunc(nx * 130 + 127), trunc(ny * 130 + 127), formed in double precision
  uint32_t flags;  // CornerFlags; without kCornerDrawable the rest is 0
};

// out[i] = the corner of vertices[i], for i < count.
void convert_corners(const mesh::Vertex* vertices, int32_t count, RasterCorner* out);

// corners[indices[i]] = the corner of vertices[indices[i]], for i < count.
// In the DOS and x87 builds, convert_corners_x86 below.
void convert_corners(const mesh::Vertex* vertices, const int32_t* indices, int32_t count, RasterCorner* corners);

// The corners of three vertices, as convert_corners gives them.
void convert_corners(const mesh::Vertex& a, const mesh::Vertex& b, const mesh::Vertex& c, RasterCorner out[3]);

}  // namespace raster

#if BLOB_X86_ASSEMBLY
// The indexed conversion in assembly (raster/x86/corners.asm): the same
// corners as the C++, which the other two forms keep.
extern "C" void convert_corners_x86(const mesh::Vertex* vertices, const int32_t* indices, int32_t count,
                                    raster::RasterCorner* corners);
#endif
