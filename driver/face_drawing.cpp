// SPDX-License-Identifier: MIT
#include "driver/face_drawing.h"

#include <algorithm>
#include <cstdlib>

#include "raster/face_rasterizer.h"
#include "raster/raster_corner.h"

namespace driver {

namespace {

// The corners of the vertices that the frame's faces use, worked out once a
// frame before drawing; the room for them, for every vertex, grown once,
// never shrunk and released with the process: the corners, the indices of
// the vertices to convert, and per vertex the last frame that took it.
struct CornerSpace {
  raster::RasterCorner* corners = nullptr;
  int32_t* indices = nullptr;
  uint32_t* taken = nullptr;
  int32_t vertices = 0;
  uint32_t frame = 0;
};
CornerSpace corner_space;

// Room for `vertices` vertices; false if it cannot be had.
bool reserve_corner_space(int32_t vertices) {
  CornerSpace& space = corner_space;
  if (space.vertices >= vertices) return true;
  const size_t n = size_t(vertices);
  auto* corners = static_cast<raster::RasterCorner*>(std::realloc(space.corners, n * sizeof(raster::RasterCorner)));
  if (corners != nullptr) space.corners = corners;
  auto* indices = static_cast<int32_t*>(std::realloc(space.indices, n * sizeof(int32_t)));
  if (indices != nullptr) space.indices = indices;
  auto* taken = static_cast<uint32_t*>(std::realloc(space.taken, n * sizeof(uint32_t)));
  if (taken != nullptr) space.taken = taken;
  if (corners == nullptr || indices == nullptr || taken == nullptr) return false;
  // No vertex taken yet: the frames count up from 1.
  std::fill(space.taken, space.taken + n, 0u);
  space.frame = 0;
  space.vertices = vertices;
  return true;
}

}  // namespace

void draw_in_order(const FaceList& list) {
  const mesh::Mesh& m = mesh::the_mesh;
  if (list.count <= 0) return;
  if (!reserve_corner_space(m.vertex_count)) {
    // No room for the corners: each face works out its own.
    draw_prefetching(list.faces, list.count, raster::draw_face);
    return;
  }
  CornerSpace& space = corner_space;
  if (++space.frame == 0) {
    // The count wrapped: forget every vertex's frame.
    std::fill(space.taken, space.taken + space.vertices, 0u);
    space.frame = 1;
  }
  // Only the vertices of the faces drawn (about half of a closed mesh's),
  // each once.
  int32_t taken = 0;
  for (int32_t i = 0; i < list.count; ++i) {
    const mesh::Face& face = m.faces[list.faces[i]];
    for (int corner = 0; corner < 3; ++corner) {
      const int32_t vertex = mesh::corner(face, corner);
      if (space.taken[vertex] != space.frame) {
        space.taken[vertex] = space.frame;
        space.indices[taken++] = vertex;
      }
    }
  }
  raster::convert_corners(m.vertices, space.indices, taken, space.corners);
  const raster::RasterCorner* corners = space.corners;
  draw_prefetching(
      list.faces, list.count, [&, corners](int32_t face) { raster::draw_face_with_corners(m.faces[face], corners); },
      [corners](int32_t vertex) { __builtin_prefetch(&corners[vertex]); });
}

}  // namespace driver
