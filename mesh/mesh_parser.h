#pragma once
// The mesh reader's parsing step, over the bytes of a file already in memory.

#include <cstddef>

#include "mesh/mesh.h"

namespace mesh {

// Empties `mesh`, then fills it from the `size` raw bytes of a .x text file at
// `data` (null when size is 0), read in text mode. Writes "Invalid object!"
// or "Only 3-point faces are allowed!" on standard output as load_mesh does.
void load_mesh_from_bytes(Mesh& mesh, const unsigned char* data, size_t size);

}  // namespace mesh
