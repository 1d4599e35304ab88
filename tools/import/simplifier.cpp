#include "tools/import/simplifier.h"

#include <meshoptimizer.h>

#include <cfloat>
#include <vector>

namespace import {

int64_t simplify_mesh(mesh_writer::TriangleMesh& mesh, int64_t max_triangles) {
  const size_t before = mesh.faces.size();
  if (int64_t(before) <= max_triangles) return 0;
  const size_t vertices = mesh.positions.size();
  std::vector<float> positions(3 * vertices);
  for (size_t i = 0; i < vertices; ++i) {
    positions[3 * i] = float(mesh.positions[i].x);
    positions[3 * i + 1] = float(mesh.positions[i].y);
    positions[3 * i + 2] = float(mesh.positions[i].z);
  }
  std::vector<unsigned> indices(3 * before);
  for (size_t f = 0; f < before; ++f) {
    for (int k = 0; k < 3; ++k) indices[3 * f + size_t(k)] = unsigned(mesh.faces[f][k]);
  }
  const size_t target = 3 * size_t(max_triangles);
  std::vector<unsigned> kept(indices.size());
  // No bound on the error: the triangle count decides.
  size_t count = meshopt_simplify(kept.data(), indices.data(), indices.size(), positions.data(), vertices,
                                  3 * sizeof(float), target, FLT_MAX, 0, nullptr);
  if (count > target) {
    indices.assign(kept.begin(), kept.begin() + count);
    count = meshopt_simplifySloppy(kept.data(), indices.data(), indices.size(), positions.data(), vertices,
                                   3 * sizeof(float), target, FLT_MAX, nullptr);
  }
  kept.resize(count);

  // The vertices still used, in the order the faces first use them.
  std::vector<unsigned> remap(vertices);
  const size_t used = meshopt_optimizeVertexFetchRemap(remap.data(), kept.data(), kept.size(), vertices);
  mesh_writer::TriangleMesh simplified;
  simplified.positions.resize(used);
  simplified.normals.resize(used);
  for (size_t i = 0; i < vertices; ++i) {
    if (remap[i] == ~0u) continue;
    simplified.positions[remap[i]] = mesh.positions[i];
    simplified.normals[remap[i]] = mesh.normals[i];
  }
  simplified.faces.resize(count / 3);
  for (size_t f = 0; f < count / 3; ++f) {
    for (int k = 0; k < 3; ++k) simplified.faces[f][k] = int32_t(remap[kept[3 * f + size_t(k)]]);
  }
  mesh = std::move(simplified);
  return int64_t(before) - int64_t(mesh.faces.size());
}

}  // namespace import
