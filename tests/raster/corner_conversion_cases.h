// SPDX-License-Identifier: MIT
#pragma once
// convert_corners against the plain conversion of each vertex, one at a
// time, on a sweep of the float values: shared by the test suite and by the
// check that runs in the x87 build, where the conversion is the batched one.

#include <cmath>
#include <cstdint>
#include <cstdio>
#include <cstring>
#include <limits>
#include <vector>

#include "mesh/mesh.h"
#include "raster/fixed8.h"
#include "raster/raster_corner.h"

namespace corner_cases {

// What the corner of `vertex` must be: each limit compared as a number, each
// coordinate truncated by itself.
inline raster::RasterCorner plain_corner(const mesh::Vertex& vertex) {
  const double u = double(vertex.nx) * 130.0 + 127.0;
  const double v = double(vertex.ny) * 130.0 + 127.0;
  const bool drawable = std::fabs(vertex.sx) < 2147483648.0f && std::fabs(vertex.sy) < 2147483648.0f &&
                        std::fabs(u) < 16777216.0 && std::fabs(v) < 16777216.0;
  if (!drawable) return raster::RasterCorner{0, 0, 0, 0, 0};
  const int32_t x = int32_t(vertex.sx), y = int32_t(vertex.sy), iu = int32_t(u), iv = int32_t(v);
  auto small = [](int32_t c) { return c >= -128 && c <= 383; };
  auto narrow = [](int32_t c) { return c > -(1 << 21) && c < (1 << 21); };
  uint32_t flags = raster::kCornerDrawable;
  if (narrow(x) && narrow(y) && narrow(iu) && narrow(iv)) flags |= raster::kCornerNarrow;
  if (small(x) && small(y) && small(iu) && small(iv)) flags |= raster::kCornerSmall;
  if (iu >= 0 && iu <= 255) flags |= raster::kCornerUInTable;
  if (x >= 0 && x <= 319) flags |= raster::kCornerOnScreen;
  return raster::RasterCorner{x, y, iu, iv, flags};
}

// Floats to convert: every 4099th bit pattern (both signs, NaNs and
// infinities among them), each whole number from -2100 to 2100 and the
// floats two steps either side of it, the limits and their neighbours, and
// the normal components whose map coordinates lie on and next to the whole
// numbers -1100 ... 1100.
inline std::vector<float> sweep() {
  std::vector<float> values;
  auto from_bits = [](uint32_t bits) {
    float f;
    std::memcpy(&f, &bits, sizeof f);
    return f;
  };
  for (uint64_t bits = 0; bits <= UINT32_MAX; bits += 4099) values.push_back(from_bits(uint32_t(bits)));
  auto with_neighbours = [&](float f) {
    float below = f, above = f;
    values.push_back(f);
    for (int i = 0; i < 2; ++i) {
      below = std::nextafter(below, -std::numeric_limits<float>::infinity());
      above = std::nextafter(above, std::numeric_limits<float>::infinity());
      values.push_back(below);
      values.push_back(above);
    }
  };
  for (int whole = -2100; whole <= 2100; ++whole) with_neighbours(float(whole));
  for (float limit : {2147483648.0f, 16777216.0f, 2097152.0f, 1024.0f, 384.0f, 320.0f, 256.0f, 128.0f}) {
    with_neighbours(limit);
    with_neighbours(-limit);
  }
  for (int coordinate = -1100; coordinate <= 1100; ++coordinate) with_neighbours(float((coordinate - 127.0) / 130.0));
  with_neighbours(float((16777216.0 - 127.0) / 130.0));
  with_neighbours(float((-16777216.0 - 127.0) / 130.0));
  values.push_back(std::numeric_limits<float>::quiet_NaN());
  values.push_back(std::numeric_limits<float>::infinity());
  values.push_back(-std::numeric_limits<float>::infinity());
  return values;
}

inline bool same(const raster::RasterCorner& a, const raster::RasterCorner& b) {
  return a.x == b.x && a.y == b.y && a.u == b.u && a.v == b.v && a.flags == b.flags;
}

// Mismatches between convert_corners (all vertices in one call, and three at
// a time) and plain_corner over vertices made of the sweep's values, each
// value in every field; the first few are written to `report`.
inline int64_t corner_conversion_mismatches(std::FILE* report) {
  const std::vector<float> values = sweep();
  const size_t n = values.size();
  std::vector<mesh::Vertex> vertices(n);
  for (size_t i = 0; i < n; ++i) {
    mesh::Vertex& vertex = vertices[i];
    vertex = mesh::Vertex{};
    vertex.sx = values[i];
    vertex.sy = values[(i * 7 + 3) % n];
    vertex.nx = values[(i * 13 + 5) % n];
    vertex.ny = values[(i * 29 + 1) % n];
  }
  std::vector<raster::RasterCorner> corners(n);
  raster::convert_corners(vertices.data(), int32_t(n), corners.data());
  int64_t mismatches = 0;
  auto compare = [&](size_t i, const raster::RasterCorner& got) {
    const raster::RasterCorner want = plain_corner(vertices[i]);
    if (same(got, want)) return;
    if (++mismatches <= 5) {
      std::fprintf(report, "vertex sx %a sy %a nx %a ny %a: got %d %d %d %d flags %u, want %d %d %d %d flags %u\n",
                   double(vertices[i].sx), double(vertices[i].sy), double(vertices[i].nx), double(vertices[i].ny),
                   got.x, got.y, got.u, got.v, unsigned(got.flags), want.x, want.y, want.u, want.v,
                   unsigned(want.flags));
    }
  };
  for (size_t i = 0; i < n; ++i) compare(i, corners[i]);
  for (size_t i = 0; i + 2 < n; i += 3) {
    raster::RasterCorner three[3];
    raster::convert_corners(vertices[i], vertices[i + 1], vertices[i + 2], three);
    for (int k = 0; k < 3; ++k) compare(i + k, three[k]);
  }
  return mismatches;
}

}  // namespace corner_cases
