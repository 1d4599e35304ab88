#pragma once
// Drawing the painter's order on one thread.

#include <cstdint>

#include "driver/face_order.h"
#include "driver/settings.h"
#include "mesh/mesh.h"

namespace driver {

// Calls draw(face) for faces[0 ... count) of mesh::the_mesh in order,
// prefetching the memory that the faces ahead will read: the depth order
// jumps all over the mesh, and large meshes do not fit in the cache. Face
// records come in twice kPrefetchDistance entries ahead, their corners'
// vertices kPrefetchDistance ahead.
template <class Draw>
void draw_prefetching(const int32_t* faces, int32_t count, Draw draw) {
  const mesh::Mesh& m = mesh::the_mesh;
  for (int32_t i = 0; i < count; ++i) {
    if (i + 2 * kPrefetchDistance < count) __builtin_prefetch(&m.faces[faces[i + 2 * kPrefetchDistance]]);
    if (i + kPrefetchDistance < count) {
      // The fields the rasterizer reads, nx ... sy, may straddle two cache lines.
      const mesh::Face& ahead = m.faces[faces[i + kPrefetchDistance]];
      for (int corner = 0; corner < 3; ++corner) {
        const mesh::Vertex& vertex = m.vertices[mesh::corner(ahead, corner)];
        __builtin_prefetch(&vertex.nx);
        __builtin_prefetch(&vertex.sy);
      }
    }
    draw(faces[i]);
  }
}

// Draws the faces of `list` (of mesh::the_mesh) in order, whole.
void draw_in_order(const FaceList& list);

}  // namespace driver
