// SPDX-License-Identifier: MIT
#pragma once
// The triangle mesh that the program shows: one global, filled once by the
// reader, turned in place every frame by the transform.

#include <cstdint>

namespace mesh {

struct Vertex {
  float x, y, z;     // position; holds the rotated position after each frame
  float nx, ny, nz;  // vertex normal, rotated with the position, never renormalised
  float sx, sy;      // screen column and row from the last transform, unrounded
};

struct Face {
  int32_t a, b, c;   // vertex indices, in the file's order
  float nx, ny, nz;  // face normal from the rotated positions (only nz is used)
  float depth;       // mean depth of the three vertices; larger is farther
};

static_assert(sizeof(Vertex) == 32, "a Vertex is eight floats");
static_assert(sizeof(Face) == 28, "a Face is three indices and four floats");

// Both counts 0 and both pointers null is the empty mesh. The counts never
// exceed the records the arrays hold, and every face index is below
// vertex_count (the reader guarantees it).
struct Mesh {
  int32_t vertex_count;
  int32_t face_count;
  Vertex* vertices;  // heap block of vertex_count records, or null
  Face* faces;       // heap block of face_count records, or null
};

// The bytes of an array of `count` records, as the reader allocates the
// mesh's two arrays.
template <typename Record>
constexpr uint64_t record_array_bytes(uint64_t count) {
  return count * sizeof(Record);
}

// The one mesh of the program.
extern Mesh the_mesh;

// The vertex indices of a face as an array: corner 0, 1, 2 are a, b, c.
inline int32_t corner(const Face& face, int i) { return i == 0 ? face.a : i == 1 ? face.b : face.c; }

// Releases both arrays and leaves the empty mesh; safe on the empty mesh.
void release_mesh(Mesh& mesh);

}  // namespace mesh
