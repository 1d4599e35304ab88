// Fuzzes the mesh reader: any bytes as the mesh file, then the mesh checked
// and released.

#include <cstddef>
#include <cstdint>
#include <cstdio>

#include "mesh/mesh.h"
#include "mesh/mesh_parser.h"
#include "tests/fuzz/mesh_invariants.h"

extern "C" int LLVMFuzzerInitialize(int*, char***) {
  // The reader's messages are of no interest here; libFuzzer reports on stderr.
  if (std::freopen("/dev/null", "w", stdout) == nullptr) return 1;
  return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  mesh::Mesh m{};
  mesh::load_mesh_from_bytes(m, size > 0 ? data : nullptr, size);
  fuzz::check_mesh_invariants(m, size);
  mesh::release_mesh(m);
  return 0;
}
