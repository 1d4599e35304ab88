#pragma once
// Writes a mesh as a .x text file: the nine-line preamble, the Mesh block with
// its vertex and face lists, and a MeshNormals block with one normal per vertex.

#include <cstdio>

#include "tools/blobgen/blob_shape.h"

namespace blobgen {

// Writes `mesh` to `out`, numbers with six decimals in the "C" locale's form.
// Returns false if a write failed.
bool write_x_file(const BlobMesh& mesh, std::FILE* out);

}  // namespace blobgen
