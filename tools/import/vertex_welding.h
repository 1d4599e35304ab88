// SPDX-License-Identifier: MIT
#pragma once
// Vertices that stand at one place: found by their exact coordinates, and
// made one vertex where their normals agree too.

#include <cstdint>
#include <vector>

#include "tools/mesh_writer/triangle_mesh.h"

namespace import {

// One number per distinct position, 0, 1, 2 ... in order of first
// appearance: vertices at equal positions (-0 and +0 alike) get the same.
// At most UINT32_MAX positions.
std::vector<uint32_t> weld_positions(const std::vector<mesh_writer::Vec3>& positions);

// Makes one vertex of the vertices with the same position number and
// bit-identical normals, in order of first appearance, and renumbers the
// faces. `position_ids` is weld_positions' answer for `mesh`.
void join_identical_vertices(mesh_writer::TriangleMesh& mesh, const std::vector<uint32_t>& position_ids);

}  // namespace import
