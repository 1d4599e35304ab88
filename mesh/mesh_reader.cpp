#include "mesh/mesh_reader.h"

namespace mesh {

void load_mesh(Mesh& mesh, const char* file_name) {
  (void)file_name;
  release_mesh(mesh);
}

}  // namespace mesh
