// SPDX-License-Identifier: MIT
#pragma once
// Vertex normals for a model whose file gives none.

#include <cstdint>
#include <vector>

#include "tools/mesh_writer/triangle_mesh.h"

namespace import {

// Gives each corner of each face (every corner a vertex of its own) the
// unit normal of the faces at its position that meet its own face at
// `max_angle` degrees or less, each face weighted by its angle at that
// position: a flat side stays flat whatever its triangles, and a cube
// corner smoothed over gets the diagonal. A face without area takes the
// faces around it whatever their angle; a corner with no direction at all
// gets +z. `position_ids` is weld_positions' answer for `mesh`.
void make_smooth_normals(mesh_writer::TriangleMesh& mesh, const std::vector<uint32_t>& position_ids, double max_angle);

// Normals for faces that changed (a simplified model): the normals
// make_smooth_normals gives each corner of the faces as they now are, with
// `max_angle`. A vertex keeps its own normal where that is within
// `fit_angle` degrees of those of all its corners (a negative `fit_angle`
// keeps none); corners that agree in position and normal become one vertex.
// Returns how many of the vertices had their normals made again.
int64_t refit_normals(mesh_writer::TriangleMesh& mesh, double max_angle, double fit_angle);

}  // namespace import
