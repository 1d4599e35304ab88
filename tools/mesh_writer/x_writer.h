// SPDX-License-Identifier: MIT
#pragma once
// Writes a mesh as a .x text file: the nine-line preamble, the Mesh block with
// its vertex and face lists, and a MeshNormals block with one normal per vertex.

#include <cstdio>

#include "tools/mesh_writer/triangle_mesh.h"

namespace mesh_writer {

// Writes `mesh` to `out`, numbers with six decimals in the "C" locale's form:
// the one layout the program reads, shared by every tool that makes meshes.
// Returns false if a write failed.
bool write_x_file(const TriangleMesh& mesh, std::FILE* out);

}  // namespace mesh_writer
