// SPDX-License-Identifier: MIT
#pragma once
// A strict reading of a .x text mesh by its templates (Header, Mesh, MeshFace,
// Vector, MeshNormals), for checking what a general .x reader would see.

#include <array>
#include <cstdint>
#include <string>
#include <vector>

namespace blobgen_test {

struct XMesh {
  std::vector<std::array<double, 3>> positions;
  std::vector<std::array<int64_t, 3>> faces;
  std::vector<std::array<double, 3>> normals;
  std::vector<std::array<int64_t, 3>> normal_faces;  // face-to-normal index list
};

// Parses `text` as a complete .x text file holding a Header and one Mesh with
// a MeshNormals block, every separator checked. Returns "" and fills `mesh`,
// or returns what is wrong and where.
std::string parse_x_mesh(const std::string& text, XMesh& mesh);

}  // namespace blobgen_test
