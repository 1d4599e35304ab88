// SPDX-License-Identifier: MIT
// blob-import end to end: where normals come from and which are made.

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <string>
#include <vector>

#include "mesh/mesh.h"
#include "tests/support/scratch_folder.h"
#include "tests/tools/import/import_run.h"
#include "tests/tools/import/mesh_checks.h"
#include "tests/tools/import/model_files.h"

namespace import_test {
namespace {

TEST(ImportNormals, MadeNormalsKeepCreasesSharperThanTheSmoothAngle) {
  struct Case {
    std::vector<std::string> options;
    int32_t vertices;
    bool flat;  // each normal along an axis, else along its corner's diagonal
  };
  const Case cases[] = {
      {{}, 24, true},  // default 80: the cube's 90-degree edges are creases
      {{"--smooth-angle", "89"}, 24, true},
      {{"--smooth-angle=91"}, 8, false},  // one normal at each corner
      {{"--smooth-angle", "0"}, 24, true},
  };
  const test::ScratchFolder scratch;
  const std::string& folder = scratch.path();
  write_obj(cube(), folder + "/cube.obj");
  for (const Case& c : cases) {
    import_ok(folder, "cube.obj", c.options);
    ReadBack back(folder + "/blob.x");
    const std::string what = c.options.empty() ? "default" : c.options.back();
    EXPECT_EQ(back.mesh.vertex_count, c.vertices) << what;
    EXPECT_EQ(back.mesh.face_count, 12) << what;
    expect_well_formed(back.mesh, kStockRadius, what);
    for (int32_t i = 0; i < back.mesh.vertex_count; ++i) {
      const V n = normal(back.mesh.vertices[i]), p = position(back.mesh.vertices[i]);
      if (c.flat) {
        EXPECT_NEAR(std::max({std::fabs(n.x), std::fabs(n.y), std::fabs(n.z)}), 1, 1e-6) << what;
      } else {  // each side weighs its 90 degrees at the corner, however it is cut
        const double k = 1 / std::sqrt(3.0);
        EXPECT_NEAR(n.x, p.x > 0 ? k : -k, 1e-6) << what;
        EXPECT_NEAR(n.y, p.y > 0 ? k : -k, 1e-6) << what;
        EXPECT_NEAR(n.z, p.z > 0 ? k : -k, 1e-6) << what;
      }
    }
  }
}

TEST(ImportNormals, FacetNormalsCountAsNoneAndNormalsChoosesWhere) {
  // Each face of the STL carries its plane's normal on every corner.
  const Model ball = triangulated(sphere(8));  // 114 positions, 224 triangles
  struct Case {
    const char* file;
    std::vector<std::string> options;
    int32_t vertices;  // 0: every face's corners its own, at most
    bool smooth;       // each normal along its position from the centre, else its face's
    const char* summary;
  };
  const Case cases[] = {
      {"ball.stl", {}, 114, true, "normals made (the file's were one per face)"},
      {"ball.stl", {"--smooth-angle", "180"}, 114, true, "normals made (the file's were one per face)"},
      {"ball.stl", {"--normals", "smooth"}, 114, true, "normals made"},
      {"ball.stl", {"--normals", "file"}, 0, false, nullptr},
      {"ball.stl", {"--normals=flat"}, 0, false, "flat normals made"},
      {"ball.obj", {"--normals", "flat"}, 0, false, "flat normals made"},
      {"ball.obj", {}, 114, true, "normals made"},
  };
  const test::ScratchFolder scratch;
  const std::string& folder = scratch.path();
  write_stl_binary(ball, folder + "/ball.stl");
  write_obj(ball, folder + "/ball.obj");
  for (const Case& c : cases) {
    std::string what = c.file;
    for (const std::string& o : c.options) what += " " + o;
    const ImportRun run = import_ok(folder, c.file, c.options);
    if (c.summary) {
      EXPECT_NE(run.out.find(c.summary), std::string::npos) << what << ": " << run.out;
    } else {
      EXPECT_EQ(run.out.find("normals made"), std::string::npos) << what << ": " << run.out;
    }
    ReadBack back(folder + "/blob.x");
    ASSERT_EQ(back.mesh.face_count, 224) << what;
    if (c.vertices) {
      EXPECT_EQ(back.mesh.vertex_count, c.vertices) << what;
    } else {
      EXPECT_GT(back.mesh.vertex_count, 114) << what;
    }
    expect_well_formed(back.mesh, kStockRadius, what);
    int off = 0;
    for (int32_t f = 0; f < back.mesh.face_count; ++f) {
      const V plane = front(back.mesh, back.mesh.faces[f]);
      for (int k = 0; k < 3; ++k) {
        const mesh::Vertex& v = back.mesh.vertices[mesh::corner(back.mesh.faces[f], k)];
        const V along = c.smooth ? position(v) : plane;
        off += dot(normal(v), along) < (c.smooth ? 0.995 : 1 - 1e-6) * length(along);
      }
    }
    EXPECT_EQ(off, 0) << what;
  }
}

// Normals that point against their faces at some positions are made again
// there unless told; --normals file keeps them whatever they are.
TEST(ImportNormals, NormalsFileKeepsTheFilesNormalsWhereTheyDisagree) {
  Model model = octahedron();
  for (int i : {0, 2}) {
    for (double& c : model.normals[size_t(i)]) c = -c;  // toward the centre
  }
  const test::ScratchFolder scratch;
  const std::string& folder = scratch.path();
  write_obj(model, folder + "/odd.obj");
  auto inward_normals = [&](const std::string& file) {
    ReadBack back(folder + "/" + file);
    int inward = 0;
    for (int32_t i = 0; i < back.mesh.vertex_count; ++i) {
      inward += dot(normal(back.mesh.vertices[i]), position(back.mesh.vertices[i])) < 0;
    }
    return inward;
  };
  const ImportRun made = import_ok(folder, "odd.obj", {"-o", "made.x"});
  EXPECT_NE(made.out.find("where the file's disagreed with the faces"), std::string::npos) << made.out;
  EXPECT_EQ(inward_normals("made.x"), 0);
  const ImportRun kept = import_ok(folder, "odd.obj", {"--normals", "file", "-o", "kept.x"});
  EXPECT_EQ(kept.out.find("normals made"), std::string::npos) << kept.out;
  EXPECT_EQ(inward_normals("kept.x"), 2);
}

}  // namespace
}  // namespace import_test
