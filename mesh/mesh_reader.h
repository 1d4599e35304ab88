// SPDX-License-Identifier: MIT
#pragma once
// Reads a mesh with vertex normals from a .x text file.

#include "mesh/mesh.h"

namespace mesh {

// Empties `mesh`, then fills it from `file_name`. Reports "Unable to open ",
// "Invalid object!" or "Only 3-point faces are allowed!" on standard output
// and keeps what the reading order allows; never fails otherwise.
void load_mesh(Mesh& mesh, const char* file_name);

}  // namespace mesh
