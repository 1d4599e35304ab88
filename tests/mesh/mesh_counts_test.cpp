// SPDX-License-Identifier: MIT
// The counts the DOS program's memory check reads against what load_mesh
// reads from the same files: the check must never expect fewer records than
// the reader makes room for, and on a whole mesh expects exactly its records.

#include "mesh/mesh_counts.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdio>
#include <string>

#include "mesh/mesh.h"
#include "mesh/mesh_reader.h"
#include "mesh/settings.h"

namespace {

size_t read_file(void* file, unsigned char* buffer, size_t capacity) {
  return std::fread(buffer, 1, capacity, static_cast<std::FILE*>(file));
}

mesh::MeshCounts counts_of(const std::string& path) {
  std::FILE* file = std::fopen(path.c_str(), "rb");
  EXPECT_NE(file, nullptr) << path;
  if (file == nullptr) return {};
  static unsigned char chunk[mesh::kReadChunkBytes];
  mesh::TextStream stream = mesh::open_text_stream(mesh::ByteSource{read_file, file}, chunk, sizeof chunk);
  const mesh::MeshCounts counts = mesh::read_mesh_counts(stream);
  std::fclose(file);
  return counts;
}

struct Loaded {
  int32_t vertices, faces;
};

Loaded load(const std::string& path) {
  mesh::Mesh m{};
  testing::internal::CaptureStdout();
  mesh::load_mesh(m, path.c_str());
  testing::internal::GetCapturedStdout();
  const Loaded loaded{m.vertex_count, m.face_count};
  mesh::release_mesh(m);
  return loaded;
}

// The reader's broken and odd files, from the fuzzer's seeds.
#define CORPUS "tests/fuzz/corpus/load_mesh/"

struct Case {
  const char* path;  // under the source tree
  mesh::MeshCounts counts;
  Loaded loaded;
};

TEST(MeshCounts, AgreeWithWhatTheReaderLoads) {
  // A count of -1 could not be read; the reader then keeps no record of
  // that list.
  const Case cases[] = {
      {"tests/stock/blob.x", {2562, 5120}, {2562, 5120}},
      {"tests/regression/octahedron.x", {6, 8}, {6, 8}},
      {"tests/regression/reach.x", {12, 16}, {12, 16}},
      {CORPUS "count-overflow.x", {-1, -1}, {0, 0}},
      {CORPUS "count-then-eof.x", {-1, -1}, {0, 0}},
      {CORPUS "empty-mesh.x", {0, 0}, {0, 0}},
      {CORPUS "eof-byte.x", {6, -1}, {0, 0}},
      {CORPUS "exponents.x", {3, -1}, {3, 0}},
      {CORPUS "float-limits.x", {3, 2}, {3, 2}},
      {CORPUS "four-corners.x", {4, 1}, {4, 0}},
      {CORPUS "huge-face-count.x", {3, 2147483647}, {0, 0}},
      {CORPUS "huge-vertex-count.x", {2000000000, -1}, {0, 0}},
      {CORPUS "index-negative.x", {3, 1}, {0, 0}},
      {CORPUS "index-past-end.x", {3, 1}, {0, 0}},
      {CORPUS "long-header-line.x", {-1, -1}, {0, 0}},
      {CORPUS "negative-count.x", {-1, -1}, {0, 0}},
      {CORPUS "no-faces.x", {3, 0}, {3, 0}},
      {CORPUS "no-normals.x", {3, 1}, {3, 1}},
      {CORPUS "octahedron-crlf.x", {6, 8}, {6, 8}},
      {CORPUS "octahedron.x", {6, 8}, {6, 8}},
      {CORPUS "octal-hex-counts.x", {3, 1}, {3, 1}},
      {CORPUS "subnormal.x", {1, -1}, {0, 0}},
      {CORPUS "triangle.x", {3, 1}, {3, 1}},
      {CORPUS "truncated-vertex.x", {3, -1}, {3, 0}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.path);
    const std::string path = std::string(BLOB_SOURCE_DIR) + "/" + c.path;
    const mesh::MeshCounts counts = counts_of(path);
    const Loaded loaded = load(path);
    EXPECT_EQ(counts.vertices, c.counts.vertices);
    EXPECT_EQ(counts.faces, c.counts.faces);
    EXPECT_EQ(loaded.vertices, c.loaded.vertices);
    EXPECT_EQ(loaded.faces, c.loaded.faces);
    // What the memory check rests on, whatever the table says.
    EXPECT_LE(loaded.vertices, std::max(counts.vertices, 0));
    EXPECT_LE(loaded.faces, std::max(counts.faces, 0));
  }
}

}  // namespace
