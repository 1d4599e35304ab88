#pragma once
// Fewer triangles for a model too fine for its purpose, through meshoptimizer.

#include <cstdint>

#include "tools/mesh_writer/triangle_mesh.h"

namespace import {

// Collapses edges until at most `max_triangles` (>= 1) are left, keeping
// borders, creases (where a position has more than one normal) and the
// outline; when that cannot get that low, clusters the rest regardless of
// shape. Unused vertices are dropped. Returns how many triangles went.
int64_t simplify_mesh(mesh_writer::TriangleMesh& mesh, int64_t max_triangles);

}  // namespace import
