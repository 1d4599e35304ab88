// SPDX-License-Identifier: MIT
#pragma once
// The per-frame rotation and projection of the mesh.

#include "mesh/mesh.h"

namespace geometry {

// Turns every vertex position and normal of `mesh` in place by the rotation
// the three angles give, projects each vertex from its position before the
// turn (eye at z = -distance), then recomputes every face's nz and depth
// (its nx and ny, which nothing reads, are left as they are).
// A vertex at or behind the eye (z + distance <= 0) has no screen position:
// its sx and sy become NaN, which the rasterizer does not draw.
// Every face index must name a vertex of `mesh`. The work is spread over
// `workers` threads of jobs/jobs.h, with the same results for any number.
// With `spans`, spans[i] becomes face i's FaceSpan.
struct FaceSpan;
void transform_mesh(mesh::Mesh& mesh, float angle_a, float angle_b, float angle_c, float distance, float scale,
                    int workers = 1, FaceSpan* spans = nullptr);

// The screen rows a face reaches, unrounded: the least and the greatest sy
// of its corners, both NaN when one is.
struct FaceSpan {
  float top_sy, bottom_sy;
};

}  // namespace geometry
