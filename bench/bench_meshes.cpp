// SPDX-License-Identifier: MIT
#include "bench/bench_meshes.h"

#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <map>
#include <memory>

#include "mesh/mesh_reader.h"
#include "tools/blobgen/blob_shape.h"
#include "tools/mesh_writer/x_writer.h"

namespace bench {

namespace {

namespace fs = std::filesystem;

// Empty means no folder exists: scratch() tests this before creating one, and
// remove_scratch_folder() sets it back.
fs::path scratch_folder;

// Creates the scratch folder on first use.
const fs::path& scratch() {
  if (scratch_folder.empty()) {
    std::string pattern = (fs::temp_directory_path() / "blob-bench-XXXXXX").string();
    // mkdtemp overwrites the six X's in place, so afterwards `pattern` holds the real folder name.
    if (!mkdtemp(pattern.data())) {
      std::perror("blob_bench: cannot create a scratch folder");
      std::exit(1);
    }
    scratch_folder = pattern;
  }
  return scratch_folder;
}

// The smallest blobgen frequency that gives at least `triangles` triangles.
int frequency_for(int triangles) {
  int frequency = 1;
  while (blobgen::face_count_for(frequency) < triangles) ++frequency;
  return frequency;
}

// Reads `path` through the mesh reader into a BenchMesh.
BenchMesh read(const std::string& name, const std::string& path) {
  mesh::Mesh loaded{};
  mesh::load_mesh(loaded, path.c_str());
  // The vectors copy both arrays from pointer ranges, so the loaded mesh can be released before
  // the result is returned.
  BenchMesh result{name,
                   path,
                   {loaded.vertices, loaded.vertices + loaded.vertex_count},
                   {loaded.faces, loaded.faces + loaded.face_count}};
  mesh::release_mesh(loaded);
  if (result.faces.empty()) {
    std::fprintf(stderr, "blob_bench: %s holds no faces\n", path.c_str());
    std::exit(1);
  }
  return result;
}

BenchMesh make(int triangles) {
  if (triangles == 0) return read("stock", STOCK_MESH_PATH);
  const std::string path = (scratch() / ("blob-" + mesh_name(triangles) + ".x")).string();
  const blobgen::BlobMesh blob =
      blobgen::make_blob(blobgen::BlobSettings{frequency_for(triangles), blobgen::kDefaultSeed});
  std::FILE* out = std::fopen(path.c_str(), "wb");
  const bool written = out && mesh_writer::write_x_file(blob, out);
  // A file that opened is closed even when writing failed, and the close counts as part of the
  // write, since buffered bytes may only reach the disk then. It must also come before read()
  // opens the same path.
  if (!out || std::fclose(out) != 0 || !written) {
    std::fprintf(stderr, "blob_bench: cannot write %s\n", path.c_str());
    std::exit(1);
  }
  return read(mesh_name(triangles), path);
}

// The copy that mesh::the_mesh points into.
struct InstalledMesh {
  std::vector<mesh::Vertex> vertices;
  std::vector<mesh::Face> faces;
};
std::unique_ptr<InstalledMesh> installed;

}  // namespace

// The remainder is dropped: 4000000 gives "4M" and 100000 "100k", but 10500 would give "10k" like
// 10000. make() builds the file name from this, so two such sizes would share one file.
std::string mesh_name(int triangles) {
  if (triangles == 0) return "stock";
  if (triangles % 1000000 == 0) return std::to_string(triangles / 1000000) + "M";
  return std::to_string(triangles / 1000) + "k";
}

const std::vector<int>& mesh_sizes() {
  static const std::vector<int> sizes = {0, 10000, 100000, 1000000, 4000000};
  return sizes;
}

const BenchMesh& bench_mesh(int triangles) {
  static std::map<int, BenchMesh> meshes;
  auto found = meshes.find(triangles);
  // Map nodes do not move on insertion, so references handed out earlier stay valid as other sizes
  // are added.
  if (found == meshes.end()) found = meshes.emplace(triangles, make(triangles)).first;
  return found->second;
}

void install(const BenchMesh& source) {
  // The assignment frees the previous copy, leaving mesh::the_mesh pointing at freed arrays until
  // the next statement; nothing may read it in between.
  installed = std::make_unique<InstalledMesh>(InstalledMesh{source.vertices, source.faces});
  mesh::the_mesh = mesh::Mesh{int32_t(installed->vertices.size()), int32_t(installed->faces.size()),
                              installed->vertices.data(), installed->faces.data()};
}

// Cached generated meshes keep paths into the removed folder, so this belongs after the last
// benchmark that reads a mesh file.
void remove_scratch_folder() {
  if (!scratch_folder.empty()) fs::remove_all(scratch_folder);
  scratch_folder.clear();
}

}  // namespace bench
