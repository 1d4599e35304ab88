// SPDX-License-Identifier: MIT
// blobgen's meshes as the demo's reader and transform see them: counts,
// closed surface, normals, winding against the visibility test, and the
// stock blob's place on the screen while it turns.

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <fstream>
#include <map>
#include <sstream>
#include <string>
#include <utility>

#include "geometry/transform.h"
#include "mesh/mesh_reader.h"
#include "tests/support/scratch_folder.h"
#include "tests/tools/blobgen/x_syntax.h"
#include "tools/blobgen/blob_shape.h"
#include "tools/mesh_writer/x_writer.h"

namespace {

using blobgen::BlobMesh;
using blobgen::BlobSettings;
using blobgen::Vec3;

// The driver's per-frame parameters.
constexpr float kAngleA = 0.03f, kAngleB = 0.05f, kAngleC = 0.02f, kDistance = 2.0f, kScale = 600.0f;

// A mesh loaded by the demo's reader, released at the end of the scope.
struct LoadedMesh {
  mesh::Mesh mesh{};
  std::string messages;  // what the reader wrote on standard output
  explicit LoadedMesh(const std::string& path) {
    testing::internal::CaptureStdout();
    mesh::load_mesh(mesh, path.c_str());
    messages = testing::internal::GetCapturedStdout();
  }
  ~LoadedMesh() { mesh::release_mesh(mesh); }
};

// Writes the blob for `settings` to a file in `folder` named after them and
// returns both.
std::pair<BlobMesh, std::string> write_blob(const test::ScratchFolder& folder, const BlobSettings& settings) {
  BlobMesh blob = blobgen::make_blob(settings);
  const std::string path =
      folder.file(std::string("f") + std::to_string(settings.frequency) + "-s" + std::to_string(settings.seed) + ".x");
  std::FILE* out = std::fopen(path.c_str(), "wb");
  EXPECT_NE(out, nullptr);
  if (out) {
    EXPECT_TRUE(mesh_writer::write_x_file(blob, out));
    std::fclose(out);
  }
  return {std::move(blob), path};
}

Vec3 position(const mesh::Vertex& v) { return {v.x, v.y, v.z}; }
Vec3 normal(const mesh::Vertex& v) { return {v.nx, v.ny, v.nz}; }
Vec3 sub(Vec3 a, Vec3 b) { return a - b; }
Vec3 add(Vec3 a, Vec3 b) { return a + b; }
using mesh_writer::cross;
using mesh_writer::dot;
using mesh_writer::length;

// Shapes the checks below run on: the plain icosahedron, the smallest
// subdivisions (edge and face numbering), and the stock blob.
const BlobSettings kShapes[] = {{1, 1}, {2, 1}, {3, 5}, {7, 42}, {16, 1}};

std::string name(const BlobSettings& s) {
  return "frequency " + std::to_string(s.frequency) + " seed " + std::to_string(s.seed);
}

TEST(BlobgenMesh, ReaderGetsTheCountsPositionsFacesAndNormalsWritten) {
  const test::ScratchFolder folder;
  for (const BlobSettings& shape : kShapes) {
    SCOPED_TRACE(name(shape));
    auto [blob, path] = write_blob(folder, shape);
    LoadedMesh loaded(path);
    EXPECT_EQ(loaded.messages, "");
    const mesh::Mesh& m = loaded.mesh;
    ASSERT_EQ(m.vertex_count, blobgen::vertex_count_for(shape.frequency));
    ASSERT_EQ(m.face_count, blobgen::face_count_for(shape.frequency));
    ASSERT_EQ(size_t(m.vertex_count), blob.positions.size());
    ASSERT_EQ(size_t(m.face_count), blob.faces.size());
    double worst_position = 0, worst_normal = 0;
    for (int32_t i = 0; i < m.vertex_count; ++i) {
      worst_position = std::max(worst_position, length(sub(position(m.vertices[i]), blob.positions[i])));
      worst_normal = std::max(worst_normal, length(sub(normal(m.vertices[i]), blob.normals[i])));
    }
    EXPECT_LT(worst_position, 1.5e-6);  // six decimals, then float
    EXPECT_LT(worst_normal, 1.5e-6);
    int mismatched_faces = 0;
    for (int32_t f = 0; f < m.face_count; ++f) {
      const mesh::Face& face = m.faces[f];
      mismatched_faces += face.a != blob.faces[f][0] || face.b != blob.faces[f][1] || face.c != blob.faces[f][2];
    }
    EXPECT_EQ(mismatched_faces, 0);
  }
}

TEST(BlobgenMesh, SurfaceIsClosedAndWoundOutwardEverywhere) {
  const test::ScratchFolder folder;
  for (const BlobSettings& shape : kShapes) {
    SCOPED_TRACE(name(shape));
    auto [blob, path] = write_blob(folder, shape);
    LoadedMesh loaded(path);
    const mesh::Mesh& m = loaded.mesh;
    ASSERT_GT(m.face_count, 0);
    // Each directed edge once and its reverse once: every edge lies between
    // exactly two faces that wind the same way.
    std::map<std::pair<int32_t, int32_t>, int> directed;
    std::vector<int> uses(size_t(m.vertex_count), 0);
    int degenerate = 0, inward = 0;
    for (int32_t f = 0; f < m.face_count; ++f) {
      const mesh::Face& face = m.faces[f];
      const int32_t corners[3] = {face.a, face.b, face.c};
      for (int k = 0; k < 3; ++k) {
        ASSERT_TRUE(corners[k] >= 0 && corners[k] < m.vertex_count);
        ++directed[{corners[k], corners[(k + 1) % 3]}];
        ++uses[size_t(corners[k])];
      }
      Vec3 a = position(m.vertices[face.a]), b = position(m.vertices[face.b]), c = position(m.vertices[face.c]);
      Vec3 geometric = cross(sub(b, a), sub(c, a));
      degenerate += face.a == face.b || face.b == face.c || face.a == face.c || length(geometric) == 0;
      inward += dot(geometric, add(add(a, b), c)) <= 0;
    }
    EXPECT_EQ(degenerate, 0);
    EXPECT_EQ(inward, 0);
    int bad_edges = 0;
    for (const auto& [edge, count] : directed) {
      auto reverse = directed.find({edge.second, edge.first});
      bad_edges += count != 1 || reverse == directed.end() || reverse->second != 1;
    }
    EXPECT_EQ(bad_edges, 0);
    EXPECT_EQ(std::count(uses.begin(), uses.end(), 0), 0) << "every vertex belongs to a face";
    // Euler's formula for a sphere: V - E + F = 2.
    EXPECT_EQ(int64_t(m.vertex_count) - int64_t(directed.size() / 2) + m.face_count, 2);
  }
}

TEST(BlobgenMesh, NormalsAreUnitOutwardAndFollowTheSurface) {
  const test::ScratchFolder folder;
  for (const BlobSettings& shape : kShapes) {
    if (shape.frequency < 7) continue;  // too coarse for flat faces to follow a curved surface
    SCOPED_TRACE(name(shape));
    auto [blob, path] = write_blob(folder, shape);
    LoadedMesh loaded(path);
    const mesh::Mesh& m = loaded.mesh;
    ASSERT_EQ(size_t(m.vertex_count), blob.positions.size());
    // Area-weighted mean of the face normals around each vertex.
    std::vector<Vec3> from_faces(size_t(m.vertex_count), Vec3{0, 0, 0});
    for (int32_t f = 0; f < m.face_count; ++f) {
      const mesh::Face& face = m.faces[f];
      Vec3 a = position(m.vertices[face.a]), b = position(m.vertices[face.b]), c = position(m.vertices[face.c]);
      Vec3 area_normal = cross(sub(b, a), sub(c, a));
      for (int32_t v : {face.a, face.b, face.c}) from_faces[size_t(v)] = add(from_faces[size_t(v)], area_normal);
    }
    double worst_length = 0, least_outward = 1, least_agreement = 1, farthest = 0;
    for (int32_t i = 0; i < m.vertex_count; ++i) {
      Vec3 n = normal(m.vertices[i]), p = position(m.vertices[i]);
      worst_length = std::max(worst_length, std::abs(length(n) - 1));
      least_outward = std::min(least_outward, dot(n, p) / length(p));
      least_agreement = std::min(least_agreement, dot(n, from_faces[size_t(i)]) / length(from_faces[size_t(i)]));
      farthest = std::max(farthest, length(p));
    }
    EXPECT_LT(worst_length, 2e-6);
    EXPECT_GT(least_outward, 0.0);
    EXPECT_GT(least_agreement, 0.99) << "a normal strays from the faces around it";
    EXPECT_LE(farthest, blobgen::kBoundingRadius + 1e-6);
  }
}

TEST(BlobgenMesh, FacesTurnedTowardTheViewerPassTheVisibilityTest) {
  LoadedMesh loaded(STOCK_MESH_PATH);
  mesh::Mesh& m = loaded.mesh;
  ASSERT_GT(m.face_count, 0);
  geometry::transform_mesh(m, kAngleA, kAngleB, kAngleC, kDistance, kScale);
  // The viewer looks along +z: a face whose normal has a clearly negative z
  // faces it and must be drawn, one with a clearly positive z must not.
  int toward = 0, hidden_toward = 0, away = 0, shown_away = 0;
  for (int32_t f = 0; f < m.face_count; ++f) {
    const mesh::Face& face = m.faces[f];
    double z = m.vertices[face.a].nz + m.vertices[face.b].nz + m.vertices[face.c].nz;
    if (z < -0.3) {
      ++toward;
      hidden_toward += !(face.nz > 0);
    } else if (z > 0.3) {
      ++away;
      shown_away += face.nz > 0;
    }
  }
  EXPECT_GT(toward, m.face_count / 3);
  EXPECT_GT(away, m.face_count / 3);
  EXPECT_EQ(hidden_toward, 0);
  EXPECT_EQ(shown_away, 0);
}

TEST(BlobgenMesh, StockBlobStaysOnTheScreenWhileItTurns) {
  LoadedMesh loaded(STOCK_MESH_PATH);
  mesh::Mesh& m = loaded.mesh;
  ASSERT_GT(m.vertex_count, 0);
  // The turn per frame is about 0.06 radians, so a full turn takes about 100
  // frames; 2,100 frames (half a minute of the demo) go round some twenty times.
  constexpr int kFrames = 2100;
  float low_x = 1e9f, high_x = -1e9f, low_y = 1e9f, high_y = -1e9f;
  int off_screen_frames = 0;
  for (int frame = 0; frame < kFrames; ++frame) {
    geometry::transform_mesh(m, kAngleA, kAngleB, kAngleC, kDistance, kScale);
    bool off = false;
    for (int32_t i = 0; i < m.vertex_count; ++i) {
      const mesh::Vertex& v = m.vertices[i];
      low_x = std::min(low_x, v.sx), high_x = std::max(high_x, v.sx);
      low_y = std::min(low_y, v.sy), high_y = std::max(high_y, v.sy);
      off |= !(v.sx >= 0 && v.sx < 320 && v.sy >= 0 && v.sy < 200);
    }
    off_screen_frames += off;
  }
  std::printf("stock blob over %d frames: sx %.2f ... %.2f, sy %.2f ... %.2f\n", kFrames, low_x, high_x, low_y, high_y);
  EXPECT_EQ(off_screen_frames, 0);
  // Keep it well inside: a few rows of margin at the top and the bottom.
  EXPECT_GT(low_y, 4.0f);
  EXPECT_LT(high_y, 196.0f);
}

TEST(BlobgenMesh, StockFileIsAWellFormedXMeshInTheReadersLayout) {
  std::ifstream in(STOCK_MESH_PATH, std::ios::binary);
  std::stringstream buffer;
  buffer << in.rdbuf();
  const std::string text = buffer.str();
  ASSERT_FALSE(text.empty());
  // Nine preamble lines, each shorter than 79 characters, then the vertex count.
  std::istringstream lines(text);
  std::string line;
  for (int i = 0; i < 9; ++i) {
    ASSERT_TRUE(std::getline(lines, line));
    EXPECT_LT(line.size(), 79u) << "line " << i + 1;
  }
  ASSERT_TRUE(std::getline(lines, line));
  EXPECT_EQ(line, std::to_string(blobgen::vertex_count_for(blobgen::kDefaultFrequency)) + ";");
  EXPECT_EQ(text.find('\r'), std::string::npos);
  EXPECT_EQ(text.find("-0.000000"), std::string::npos);

  blobgen_test::XMesh x;
  ASSERT_EQ(blobgen_test::parse_x_mesh(text, x), "");
  EXPECT_EQ(x.normals.size(), x.positions.size());
  EXPECT_EQ(x.normal_faces, x.faces) << "normal i belongs to vertex i";
  EXPECT_EQ(x.faces.size(), size_t(blobgen::face_count_for(blobgen::kDefaultFrequency)));
}

}  // namespace
