// SPDX-License-Identifier: MIT
#pragma once
// What the rest of the program relies on in a loaded mesh, checked after
// every load of a fuzz input: a broken invariant aborts, which the fuzzer
// reports as a finding.

#include <cstddef>
#include <cstdio>
#include <cstdlib>

#include "mesh/mesh.h"

namespace fuzz {

[[noreturn]] inline void fail(const char* what) {
  std::fprintf(stderr, "mesh invariant broken: %s\n", what);
  std::abort();
}

// Counts >= 0 and no larger than the `file_size` bytes could hold, arrays
// present when their count is not 0, every face index below vertex_count.
// Reads every record, so that AddressSanitizer sees an array shorter than
// its count.
inline void check_mesh_invariants(const mesh::Mesh& m, size_t file_size) {
  if (m.vertex_count < 0 || m.face_count < 0) fail("negative count");
  if (size_t(m.vertex_count) > file_size || size_t(m.face_count) > file_size)
    fail("count larger than the file could hold");
  if (m.vertex_count > 0 && m.vertices == nullptr) fail("vertices missing");
  if (m.face_count > 0 && m.faces == nullptr) fail("faces missing");
  volatile float sink = 0.0f;
  for (int32_t i = 0; i < m.vertex_count; ++i) {
    const mesh::Vertex& v = m.vertices[i];
    sink = v.x + v.y + v.z + v.nx + v.ny + v.nz + v.sx + v.sy;
  }
  for (int32_t i = 0; i < m.face_count; ++i) {
    const mesh::Face& f = m.faces[i];
    for (int corner = 0; corner < 3; ++corner) {
      const int32_t index = mesh::corner(f, corner);
      if (index < 0 || index >= m.vertex_count) fail("face index outside the vertex array");
    }
    sink = f.nx + f.ny + f.nz + f.depth;
  }
  (void)sink;
}

}  // namespace fuzz
