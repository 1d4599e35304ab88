// SPDX-License-Identifier: MIT
#pragma once
// The mesh reader's parsing step, over a text stream.

#include <cstddef>

#include "mesh/mesh.h"
#include "mesh/text_stream.h"

namespace mesh {

// Fills the empty `mesh` from `stream` in the file's reading order. Returns
// the message the reader writes ("Invalid object!\n" or "Only 3-point faces
// are allowed!\n\n"), or null when there is none; writes nothing itself.
const char* read_mesh(Mesh& mesh, TextStream& stream);

// Empties `mesh`, then fills it from the `size` raw bytes of a .x text file at
// `data` (null when size is 0), read in text mode. Writes "Invalid object!"
// or "Only 3-point faces are allowed!" on standard output as load_mesh does.
void load_mesh_from_bytes(Mesh& mesh, const unsigned char* data, size_t size);

}  // namespace mesh
