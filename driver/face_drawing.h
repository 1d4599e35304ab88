// SPDX-License-Identifier: MIT
#pragma once
// Drawing the painter's order on one thread.

#include <cstdint>

#include "driver/face_order.h"
#include "driver/settings.h"
#include "mesh/mesh.h"

namespace driver {

// Whether the processor has prefetch instructions: a 32-bit x86 without SSE
// (the DOS and x87 builds) has none, and __builtin_prefetch is then nothing.
#if defined(__i386__) && !defined(__SSE__)
constexpr bool kPrefetches = false;
#else
constexpr bool kPrefetches = true;
#endif

// Calls draw(face) for faces[0 ... count) of mesh::the_mesh in order,
// prefetching the memory that the faces ahead will read: the depth order
// jumps all over the mesh, and large meshes do not fit in the cache. Face
// records come in twice kPrefetchDistance entries ahead, and
// prefetch_corner(vertex) is called for their corners' vertices
// kPrefetchDistance ahead.
// A processor without prefetch instructions (the DOS build's) only draws.
template <class Draw, class PrefetchCorner>
void draw_prefetching(const int32_t* faces, int32_t count, Draw draw, PrefetchCorner prefetch_corner) {
  if constexpr (!kPrefetches) {
    for (int32_t i = 0; i < count; ++i) draw(faces[i]);
    return;
  }
  const mesh::Mesh& m = mesh::the_mesh;
  for (int32_t i = 0; i < count; ++i) {
    if (i + 2 * kPrefetchDistance < count) __builtin_prefetch(&m.faces[faces[i + 2 * kPrefetchDistance]]);
    if (i + kPrefetchDistance < count) {
      const mesh::Face& ahead = m.faces[faces[i + kPrefetchDistance]];
      for (int corner = 0; corner < 3; ++corner) prefetch_corner(mesh::corner(ahead, corner));
    }
    draw(faces[i]);
  }
}

// The same, prefetching the corners' vertex records.
template <class Draw>
void draw_prefetching(const int32_t* faces, int32_t count, Draw draw) {
  draw_prefetching(faces, count, draw, [](int32_t vertex_index) {
    // The fields the rasterizer reads, nx ... sy, may straddle two cache lines.
    const mesh::Vertex& vertex = mesh::the_mesh.vertices[vertex_index];
    __builtin_prefetch(&vertex.nx);
    __builtin_prefetch(&vertex.sy);
  });
}

// Draws the faces of `list` (of mesh::the_mesh) in order, whole, as
// draw_face draws them: the corners of the vertices they use are worked out
// first, each once (in room grown once for the mesh; without it each face
// works out its own).
void draw_in_order(const FaceList& list);

}  // namespace driver
