// SPDX-License-Identifier: MIT
#pragma once
// A triangle mesh with one normal per vertex, as the tools build it before
// writing it out.

#include <array>
#include <cstdint>
#include <vector>

#include "tools/mesh_writer/vec3.h"

namespace mesh_writer {

// Vertex i has positions[i] and normals[i]; each face names three vertices.
struct TriangleMesh {
  std::vector<Vec3> positions;
  std::vector<Vec3> normals;
  std::vector<std::array<int32_t, 3>> faces;
};

}  // namespace mesh_writer
