// SPDX-License-Identifier: MIT
#pragma once
// Turns faces so that their front is where the model's outside is: the
// program draws a face when (A - B) x (C - B) points away from the viewer
// in z, that is when (B - A) x (C - A) points toward the viewer, so a face's
// corners must go counter-clockwise seen from the side its normals point to.

#include <cstdint>
#include <vector>

#include "tools/mesh_writer/triangle_mesh.h"

namespace import {

struct OrientationCounts {
  int64_t faces_turned = 0;         // faces whose corner order was reversed
  int64_t normals_turned = 0;       // faces whose three vertex normals were reversed
  int64_t normals_disagreeing = 0;  // faces whose normals still point against their winding
};

// Makes the winding agree across every edge that exactly two faces share
// (corners at equal positions are one corner), then turns each connected
// piece as a whole: a closed piece (no edge with one face or more than two)
// so that its volume is positive, an open one to agree with most of its
// file normals by area or, without normals, with most of its faces by area.
// With normals (one per vertex, no vertex shared by two faces), the normals
// of each piece that then point against its winding, by area, are
// reversed; the faces whose normals still disagree with their winding (the
// file's normals turned on a patch, or noise) are marked in `disagreeing`
// when given. `position_ids` is weld_positions' answer for `mesh`.
OrientationCounts orient_pieces(mesh_writer::TriangleMesh& mesh, const std::vector<uint32_t>& position_ids,
                                std::vector<uint8_t>* disagreeing = nullptr);

// Reverses the corner order of every face whose winding disagrees with the
// sum of its three vertex normals. Returns how many it reversed.
int64_t wind_faces_to_normals(mesh_writer::TriangleMesh& mesh);

// Edges (between two positions) that only one face has: where an open
// surface ends, and its inside shows.
int64_t count_border_edges(const mesh_writer::TriangleMesh& mesh);

// Adds every face again, reversed, on copies of the vertices with reversed
// normals: both sides of an open surface are then drawn.
void add_back_faces(mesh_writer::TriangleMesh& mesh);

}  // namespace import
