// SPDX-License-Identifier: MIT
#pragma once
// Tells a model's creases from noise taken for creases. A crease is an edge
// whose two faces have different vertices (different normals) at its ends;
// creases joined end to end are one line. A line of at least
// a few edges is a crease of the model (a cube's edge, a rim); shorter
// ones are where a scan's noise makes faces meet at sharp angles.

#include <cstdint>
#include <vector>

#include "tools/mesh_writer/triangle_mesh.h"

namespace import {

// For each vertex, the vertex to stand for it: itself where its position
// lies on a crease line of at least `min_edges` edges, else the first vertex
// at its position (`first_at` of its `position_of`), so that the vertices
// there are one. `indices` are the faces' vertices, three a face.
std::vector<unsigned> vertices_off_short_creases(const std::vector<unsigned>& indices,
                                                 const std::vector<unsigned>& position_of,
                                                 const std::vector<unsigned>& first_at, int64_t min_edges);

// The fewest edges of a crease line kept in a model of `faces` faces:
// kMinCreaseEdges, or kCreaseLineShare of the square root of `faces`.
int64_t min_crease_edges(size_t faces);

// Makes one vertex of the vertices at each position that lies on no crease
// line of `min_edges` edges or more, with the mean of their normals (each
// as often as faces use it), unit; the faces renumbered and the vertices no
// longer used dropped. Returns how many vertices went.
int64_t smooth_short_creases(mesh_writer::TriangleMesh& mesh, int64_t min_edges);

}  // namespace import
