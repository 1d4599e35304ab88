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
void make_smooth_normals(mesh_writer::TriangleMesh& mesh, const std::vector<uint32_t>& position_ids,
                         double max_angle);

}  // namespace import
