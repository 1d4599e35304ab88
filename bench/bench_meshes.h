// SPDX-License-Identifier: MIT
#pragma once
// The meshes the benchmarks run on: the shipped blob.x and blobs made by
// blobgen's code, written as .x files into a scratch folder and read back
// through the mesh reader, exactly as the program would load them.

#include <string>
#include <vector>

#include "mesh/mesh.h"

namespace bench {

// A mesh as the reader left it, kept so that every benchmark starts from it.
struct BenchMesh {
  std::string name;  // "stock", "10k", ...
  std::string path;  // the .x file it was read from
  std::vector<mesh::Vertex> vertices;
  std::vector<mesh::Face> faces;
};

// The sizes measured: 0 is the shipped blob, the rest generated blobs of at
// least that many triangles.
const std::vector<int>& mesh_sizes();

// "stock" for 0, else the size in thousands or millions ("10k", "1M").
std::string mesh_name(int triangles);

// The mesh of `triangles` (one of mesh_sizes()), made and read on first use.
const BenchMesh& bench_mesh(int triangles);

// Makes mesh::the_mesh a fresh copy of `source` (arrays owned by the copy),
// and the previous copy is given back.
void install(const BenchMesh& source);

// Removes the scratch folder; the meshes stay in memory.
void remove_scratch_folder();

}  // namespace bench
