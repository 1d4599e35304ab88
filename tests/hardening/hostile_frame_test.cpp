// SPDX-License-Identifier: MIT
// Hostile meshes read from .x text and taken through whole frames on the
// program's globals, as the frame loop does it: transform, visible faces,
// far-to-near order, every visible face drawn. Each must run without a
// crash or a sanitizer report, draw only inside the FrameBuffer and leave
// the ReflectionMap alone; where the geometry stays within reach, the frame
// is compared with the plain rasterizer drawing the same faces.

#include <gtest/gtest.h>

#include <array>
#include <cmath>
#include <cstdint>
#include <cstdio>
#include <cstring>
#include <string>
#include <vector>

#include "display/frame_buffer.h"
#include "driver/depth_sort.h"
#include "driver/face_order.h"
#include "driver/settings.h"
#include "geometry/transform.h"
#include "mesh/mesh.h"
#include "mesh/mesh_parser.h"
#include "raster/face_rasterizer.h"
#include "raster/reflection_map.h"
#include "tests/support/reference_rasterizer.h"

// Under AddressSanitizer any single allocation above 64 MiB aborts the test:
// a count taken from a file into an allocation shows as a report.
extern "C" const char* __asan_default_options() { return "max_allocation_size_mb=64"; }

namespace {

using Triple = std::array<float, 3>;
using Corners = std::array<int32_t, 3>;

// A mesh as the text of a .x file, in the layout the reader takes.
struct XMesh {
  std::vector<Triple> positions;
  std::vector<Triple> normals;  // one per position
  std::vector<Corners> faces;

  std::string text() const {
    std::string out = "xof 0303txt 0032\n\nHeader {\n 1;\n 0;\n 1;\n}\n\nMesh {\n";
    char line[160];
    auto triples = [&](const std::vector<Triple>& list) {
      std::snprintf(line, sizeof line, "%zu;\n", list.size());
      out += line;
      for (size_t i = 0; i < list.size(); ++i) {
        std::snprintf(line, sizeof line, "%.10g;%.10g;%.10g;%s\n", list[i][0], list[i][1], list[i][2],
                      i + 1 < list.size() ? "," : ";");
        out += line;
      }
    };
    auto face_list = [&] {
      std::snprintf(line, sizeof line, "%zu;\n", faces.size());
      out += line;
      for (size_t i = 0; i < faces.size(); ++i) {
        std::snprintf(line, sizeof line, "3;%d,%d,%d;%s\n", faces[i][0], faces[i][1], faces[i][2],
                      i + 1 < faces.size() ? "," : ";");
        out += line;
      }
    };
    triples(positions);
    face_list();
    out += "MeshNormals {\n";
    triples(normals);
    face_list();
    out += "}\n}\n";
    return out;
  }
};

// The rasterizer's own rule: a face with a vertex off its limits is not drawn.
bool drawable(const mesh::Vertex& v) {
  const double u = double(v.nx) * 130.0 + 127.0, w = double(v.ny) * 130.0 + 127.0;
  return std::fabs(v.sx) < 2147483648.0f && std::fabs(v.sy) < 2147483648.0f && std::fabs(u) < 16777216.0 &&
         std::fabs(w) < 16777216.0;
}

struct FrameResult {
  int32_t visible = 0;                 // faces drawn this frame
  int32_t with_undrawable_vertex = 0;  // of those, faces the rasterizer must skip
  std::vector<int> painted;            // frame-buffer offsets of non-zero bytes
};

class HostileFrame : public ::testing::Test {
 protected:
  static void SetUpTestSuite() {
    raster::build_reflection_map();
    std::memcpy(built_map_, raster::ReflectionMap, sizeof built_map_);
  }

  void SetUp() override {
    mesh::release_mesh(mesh::the_mesh);
    std::memset(display::FrameBuffer, 0, sizeof display::FrameBuffer);
  }

  void TearDown() override {
    EXPECT_EQ(std::memcmp(built_map_, raster::ReflectionMap, sizeof built_map_), 0)
        << "drawing wrote into the reflection map";
    mesh::release_mesh(mesh::the_mesh);
  }

  // Loads `text` into the global mesh and makes room for its faces.
  void load(const std::string& text) {
    mesh::load_mesh_from_bytes(mesh::the_mesh, reinterpret_cast<const unsigned char*>(text.data()), text.size());
    storage_.assign(size_t(mesh::the_mesh.face_count), 0);
    list_ = driver::FaceList{storage_.data(), 0};
    ASSERT_TRUE(driver::reserve_sort_space(mesh::the_mesh.face_count));
  }

  // One frame of the loop; with `compare`, the frame must equal the plain
  // rasterizer's drawing of the same faces (faces it cannot take skipped).
  FrameResult run_frame(bool compare = false) {
    const mesh::Mesh& m = mesh::the_mesh;
    geometry::transform_mesh(mesh::the_mesh, driver::kAngleA, driver::kAngleB, driver::kAngleC, driver::kEyeDistance,
                             driver::kProjectionScale);
    driver::select_visible_faces(m, list_);
    driver::sort_far_to_near(list_);
    FrameResult result;
    result.visible = list_.count;
    std::vector<uint8_t> expected(pc::kGraphicsBytes, 0);
    for (int32_t i = 0; i < list_.count; ++i) {
      const int32_t f = list_.faces[i];
      EXPECT_TRUE(f >= 0 && f < m.face_count);
      if (i > 0) {
        // Farthest first; equal depths keep the list's index order.
        const int order = driver::compare_face_depth(&list_.faces[i - 1], &list_.faces[i]);
        EXPECT_TRUE(order < 0 || (order == 0 && list_.faces[i - 1] < f)) << "at " << i;
      }
      raster::draw_face(f);
      const mesh::Face& face = m.faces[f];
      if (drawable(m.vertices[face.a]) && drawable(m.vertices[face.b]) && drawable(m.vertices[face.c])) {
        if (compare) reference::draw_face(m, face, built_map_, expected.data());
      } else {
        ++result.with_undrawable_vertex;
      }
    }
    for (int i = 0; i < pc::kGraphicsBytes; ++i) {
      if (display::FrameBuffer[i] != 0) result.painted.push_back(i);
    }
    if (compare) {
      EXPECT_EQ(std::memcmp(expected.data(), display::FrameBuffer, pc::kGraphicsBytes), 0)
          << "frame differs from the plain rasterizer's";
    }
    std::memset(display::FrameBuffer, 0, sizeof display::FrameBuffer);  // as present_frame does
    return result;
  }

  static uint8_t built_map_[raster::kReflectionMapSize];
  std::vector<int32_t> storage_;
  driver::FaceList list_{};
};

uint8_t HostileFrame::built_map_[raster::kReflectionMapSize];

constexpr float kMax = 3.4028234e38f;  // FLT_MAX

// Both windings of every face, so that one of each pair faces the viewer.
std::vector<Corners> both_windings(const std::vector<Corners>& faces) {
  std::vector<Corners> out;
  for (const Corners& f : faces) {
    out.push_back(f);
    out.push_back({f[0], f[2], f[1]});
  }
  return out;
}

TEST_F(HostileFrame, CoordinatesAtTheFloatLimitsOverflowToInfinityThenNaN) {
  XMesh x;
  x.positions = {{kMax, kMax, kMax},  {-kMax, kMax, -kMax}, {kMax, -kMax, 1e38f},
                 {0.0f, 0.0f, kMax},  {1e38f, 0.0f, 3e38f}, {0.0f, 1e38f, 3e38f},
                 {0.25f, 0.0f, 0.0f}, {0.0f, 0.25f, 0.0f},  {0.0f, 0.0f, 0.25f}};
  x.normals.assign(x.positions.size(), {0.0f, 0.0f, -1.0f});
  x.normals[0] = x.normals[1] = x.normals[2] = {kMax, -kMax, kMax};
  x.faces = both_windings({{0, 1, 2}, {3, 4, 5}, {0, 4, 6}, {6, 7, 8}, {2, 7, 8}});
  load(x.text());
  ASSERT_EQ(mesh::the_mesh.vertex_count, 9);
  ASSERT_EQ(mesh::the_mesh.face_count, 10);

  // Far-off vertices project back onto the screen; the frames stay within
  // the plain rasterizer's reach.
  int skipped = 0;
  for (int frame = 0; frame < 8; ++frame) {
    const FrameResult result = run_frame(/*compare=*/true);
    if (frame == 0) {
      EXPECT_FALSE(result.painted.empty());
    }
    skipped += result.with_undrawable_vertex;
  }
  EXPECT_GT(skipped, 0) << "no visible face had an unusable vertex";
  // The three vertices at the limits have overflowed to infinity and then NaN.
  for (int32_t i = 0; i < 3; ++i) {
    const mesh::Vertex& v = mesh::the_mesh.vertices[i];
    EXPECT_TRUE(std::isnan(v.x) || std::isnan(v.y) || std::isnan(v.z)) << "vertex " << i;
  }
}

TEST_F(HostileFrame, VerticesAtAndBehindTheEyeAreNotDrawn) {
  XMesh x;
  x.positions = {{0.5f, 0.0f, -2.0f},         {0.0f, 0.5f, -2.0f},    // at the eye: z + 2 = 0
                 {0.3f, 0.3f, -3.0f},         {-0.4f, 0.2f, -50.0f},  // behind it
                 {1e-5f, 0.0f, -1.99999988f},                         // just in front: far off screen
                 {0.3f, 0.0f, 0.0f},          {0.0f, 0.3f, 0.0f},    {-0.3f, -0.3f, 0.0f}};
  x.normals.assign(x.positions.size(), {0.3f, -0.2f, -0.9f});
  x.faces = both_windings({{0, 1, 2}, {0, 1, 3}, {0, 5, 6}, {2, 6, 7}, {3, 5, 7}, {4, 5, 6}, {5, 6, 7}});
  load(x.text());
  ASSERT_EQ(mesh::the_mesh.face_count, 14);

  const FrameResult first = run_frame(/*compare=*/true);
  EXPECT_GE(first.with_undrawable_vertex, 4) << "no visible face reached the eye";
  EXPECT_FALSE(first.painted.empty()) << "the sound faces were not drawn";
  for (int frame = 0; frame < 3; ++frame) run_frame(/*compare=*/true);
}

TEST_F(HostileFrame, NormalsOfLengthOneThousandReadOnlyInsideTheTable) {
  // An octahedron whose normals reach far outside the reflection map.
  XMesh x;
  x.positions = {{0.35f, 0, 0}, {-0.35f, 0, 0}, {0, 0.35f, 0}, {0, -0.35f, 0}, {0, 0, 0.35f}, {0, 0, -0.35f}};
  x.normals = {{1000, 0, 0}, {-1000, 0, 0}, {0, 1000, 0}, {0, -1000, 0}, {577, 577, 577}, {-577, 577, -577}};
  x.faces = {{0, 2, 4}, {0, 5, 2}, {0, 4, 3}, {0, 3, 5}, {1, 4, 2}, {1, 2, 5}, {1, 3, 4}, {1, 5, 3}};
  load(x.text());
  ASSERT_EQ(mesh::the_mesh.face_count, 8);
  for (int frame = 0; frame < 5; ++frame) {
    const FrameResult result = run_frame(/*compare=*/true);
    EXPECT_GT(result.visible, 0);
    EXPECT_EQ(result.with_undrawable_vertex, 0);
  }
}

TEST_F(HostileFrame, FacesWhoseCornersCoincideAreNotVisibleAndDrawAtMostOnePixel) {
  XMesh x;
  x.positions = {{0.1f, 0.05f, 0.0f}, {0.1f, 0.05f, 0.0f}, {0.1f, 0.05f, 0.0f}, {-0.2f, 0.1f, 0.3f}};
  x.normals.assign(x.positions.size(), {0.0f, 0.0f, -1.0f});
  x.faces = {{0, 1, 2}, {0, 0, 0}, {3, 3, 3}, {2, 1, 0}};
  load(x.text());
  ASSERT_EQ(mesh::the_mesh.face_count, 4);
  for (int frame = 0; frame < 3; ++frame) {
    const FrameResult result = run_frame();
    EXPECT_EQ(result.visible, 0);  // nz is 0
    EXPECT_TRUE(result.painted.empty());
  }
  // Drawn anyway (as a face with a NaN nz would be), each is one pixel at its point.
  for (int32_t f = 0; f < mesh::the_mesh.face_count; ++f) {
    raster::draw_face(f);
    const mesh::Vertex& v = mesh::the_mesh.vertices[mesh::the_mesh.faces[f].a];
    const int at = int(v.sy) * display::kScreenWidth + int(v.sx);
    for (int i = 0; i < pc::kGraphicsBytes; ++i) {
      if (i != at) {
        ASSERT_EQ(display::FrameBuffer[i], 0) << "face " << f << " at offset " << i;
      }
    }
    EXPECT_NE(display::FrameBuffer[at], 0) << "face " << f;
    std::memset(display::FrameBuffer, 0, sizeof display::FrameBuffer);
  }
}

TEST_F(HostileFrame, AHundredThousandFacesOnOnePixel) {
  // A triangle a tenth of a pixel across, at screen (160.3, 100.24).
  XMesh x;
  x.positions = {{0.001f, 0.001f, 0.0f}, {0.0011f, 0.001f, 0.0f}, {0.001f, 0.0011f, 0.0f}};
  x.normals.assign(3, {0.0f, 0.0f, -1.0f});
  x.faces.assign(100000, {0, 2, 1});
  load(x.text());
  ASSERT_EQ(mesh::the_mesh.face_count, 100000);
  for (int frame = 0; frame < 3; ++frame) {
    const FrameResult result = run_frame();
    EXPECT_EQ(result.visible, 100000);
    EXPECT_EQ(result.painted, std::vector<int>{100 * display::kScreenWidth + 160});
  }
}

// Files that announce millions of records and hold none of them: read
// without an allocation of that size, and kept to what the file holds.
TEST_F(HostileFrame, CountsInTheMillionsWithoutTheirRecordsAreRejected) {
  const std::string header = "xof 0303txt 0032\n\nHeader {\n 1;\n 0;\n 1;\n}\n\nMesh {\n";
  const std::string three_vertices = "3;\n0;0;0;,\n0.5;0;0;,\n0;0.5;0;;\n";
  struct Case {
    const char* what;
    std::string text;
  };
  const Case cases[] = {
      {"vertex count, then the end", header + "5000000;\n"},
      {"vertex count and one vertex", header + "5000000;\n0;0;0;;\n"},
      {"largest vertex count", header + "2147483647;\n0;0;0;;\n"},
      {"vertex count above 2^31", header + "3000000000;\n0;0;0;;\n"},
      {"vertex count 2^32 - 1", header + "0xFFFFFFFF;\n0;0;0;;\n"},
      {"face count, then the end", header + three_vertices + "4000000;\n"},
      {"face count and one face", header + three_vertices + "4000000;\n3;0,1,2;,\n"},
      {"largest face count", header + three_vertices + "017777777777;\n3;0,1,2;;\n"},
      {"both counts", header + "9000000;\n0;0;0;,\n0.5;0;0;,\n0;0.5;0;;\n9000000;\n3;0,1,2;;\n"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    testing::internal::CaptureStdout();
    load(c.text);
    const std::string output = testing::internal::GetCapturedStdout();
    EXPECT_EQ(output, "Invalid object!\n");
    const mesh::Mesh& m = mesh::the_mesh;
    EXPECT_LE(size_t(m.vertex_count), c.text.size());
    EXPECT_LE(size_t(m.face_count), c.text.size());
    EXPECT_GE(m.vertex_count, 0);
    EXPECT_GE(m.face_count, 0);
    for (int frame = 0; frame < 2; ++frame) EXPECT_TRUE(run_frame().painted.empty());
    mesh::release_mesh(mesh::the_mesh);
  }
}

}  // namespace
