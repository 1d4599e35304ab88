// SPDX-License-Identifier: MIT
#pragma once
// The transform's two loops in x87 assembly (geometry/x86/transform.asm),
// for the DOS build and the x87 cross-check: the same bits as
// transform.cpp's turn_vertices and update_faces, which stay the reference
// and what the other PCs run. The assembly follows the compiled C++'s order
// of operations, each result rounded where the C++ rounds it.

#include <cstdint>

#include "mesh/mesh.h"

namespace geometry {

// The constants of the projection and of the faces' depth, widened to
// double as the C++ uses them. If this changes, change TransformConstants
// in geometry/x86/geometry_layout.inc too (the build checks them).
struct TransformConstants {
  double distance, scale;
  double centre_x, centre_y, aspect;
  double third;
};

// transform_mesh on one thread without spans, in C++ whatever the build:
// the assembly's reference.
void transform_mesh_cxx(mesh::Mesh& mesh, float angle_a, float angle_b, float angle_c, float distance, float scale);

}  // namespace geometry

#if BLOB_X86_ASSEMBLY
extern "C" {
// turn_vertices for vertices[0 ... count): `rotation` the 3 x 3 matrix of
// floats, row-major. Conditions: the x87's precision control at 53 bits
// (pc/x87_control.h), rounding to nearest.
void turn_vertices_x86(mesh::Vertex* vertices, int32_t count, const float* rotation,
                       const geometry::TransformConstants* constants);
// update_faces for faces[0 ... count) (without spans), of `vertices`.
void update_faces_x86(mesh::Face* faces, int32_t count, const mesh::Vertex* vertices,
                      const geometry::TransformConstants* constants);
}
#endif
