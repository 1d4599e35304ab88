// SPDX-License-Identifier: MIT
#include "mesh/mesh.h"

#include <cstdlib>

namespace mesh {

// Defines the global mesh, empty at start, and the array release.
Mesh the_mesh{};

void release_mesh(Mesh& mesh) {
  std::free(mesh.vertices);
  std::free(mesh.faces);
  mesh = Mesh{};
}

}  // namespace mesh
