// SPDX-License-Identifier: MIT
#pragma once
// The memory the demo cannot run without for a mesh of given counts,
// allocation by allocation, as the mesh reader and run_demo make them (they
// size those allocations with these). The frame's other space (the sort's,
// the corners', the threads') has a fallback and is left out.

#include <cstdint>

#include "mesh/mesh.h"
#include "mesh/settings.h"

namespace driver {

// The list of visible faces, an index per face, allocated once the mesh is read.
constexpr uint64_t visible_list_bytes(uint64_t faces) { return faces * sizeof(int32_t); }

struct MemoryNeeds {
  uint64_t read_chunk;    // while the file is read, released at its end
  uint64_t vertex_array;  // the mesh's records, grown as they are read up to their counts
  uint64_t face_array;
  uint64_t visible_list;  // after the read
};

constexpr MemoryNeeds memory_needs(uint64_t vertices, uint64_t faces) {
  return {mesh::kReadChunkBytes, mesh::record_array_bytes<mesh::Vertex>(vertices),
          mesh::record_array_bytes<mesh::Face>(faces), visible_list_bytes(faces)};
}

}  // namespace driver
