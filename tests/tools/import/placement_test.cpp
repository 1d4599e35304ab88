// SPDX-License-Identifier: MIT
// blob-import end to end: the model centred, scaled and stood up.

#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <vector>

#include "tests/support/scratch_folder.h"
#include "tests/tools/import/import_run.h"
#include "tests/tools/import/mesh_checks.h"
#include "tests/tools/import/model_files.h"

namespace import_test {
namespace {

TEST(ImportPlacement, TheModelIsCentredAndScaledToTheRadius) {
  const test::ScratchFolder scratch;
  const std::string& folder = scratch.path();
  Model far_away = sphere(6);
  for (auto& p : far_away.positions) p = {p[0] * 40 + 1000, p[1] * 40 - 500, p[2] * 40 + 7};
  write_obj(far_away, folder + "/far.obj");
  struct Case {
    std::vector<std::string> options;
    double radius;
  };
  const Case cases[] = {{{}, kStockRadius}, {{"--radius", "0.2"}, 0.2}, {{"--radius=1.2"}, 1.2}};
  for (const Case& c : cases) {
    import_ok(folder, "far.obj", c.options);
    ReadBack back(folder + "/blob.x");
    const std::string what = "radius " + std::to_string(c.radius);
    expect_well_formed(back.mesh, c.radius, what);
    V low{1e9, 1e9, 1e9}, high{-1e9, -1e9, -1e9};
    for (int32_t i = 0; i < back.mesh.vertex_count; ++i) {
      const V p = position(back.mesh.vertices[i]);
      low = {std::min(low.x, p.x), std::min(low.y, p.y), std::min(low.z, p.z)};
      high = {std::max(high.x, p.x), std::max(high.y, p.y), std::max(high.z, p.z)};
    }
    EXPECT_NEAR(low.x + high.x, 0, 1e-5) << what;
    EXPECT_NEAR(low.y + high.y, 0, 1e-5) << what;
    EXPECT_NEAR(low.z + high.z, 0, 1e-5) << what;
    expect_fronts_toward_viewer(back.mesh, c.radius <= kStockRadius, what);
  }
}

TEST(ImportPlacement, UpAndFrontStandTheModelAsAYUpOneStands) {
  // A tower, taller than wide, with a nose on its front: in the file it
  // stands along `up` with the nose along `front`.
  Model tower = cube();
  for (Point& p : tower.positions) p = {p[0] * 0.5, p[1] * 2, p[2] * 0.3};
  tower.positions.push_back({0, 1.5, 0.9});  // the nose, on the front (+z) side
  tower.faces[1] = {4, 5, 8};                // the front quad becomes four triangles to the nose
  tower.faces.push_back({5, 6, 8});
  tower.faces.push_back({6, 7, 8});
  tower.faces.push_back({7, 4, 8});
  struct Case {
    std::vector<std::string> options;
    Point up, front;  // the file's directions of the tower's +y and +z
  };
  const Case cases[] = {
      {{}, {0, 1, 0}, {0, 0, 1}},
      {{"--up", "z"}, {0, 0, 1}, {0, -1, 0}},
      {{"--up=+z", "--front", "-y"}, {0, 0, 1}, {0, -1, 0}},
      {{"--up", "z", "--front", "x"}, {0, 0, 1}, {1, 0, 0}},
      {{"--up", "-z"}, {0, 0, -1}, {0, 1, 0}},
      {{"--up", "x"}, {1, 0, 0}, {0, 0, 1}},
      {{"--up", "-y", "--front", "-x"}, {0, -1, 0}, {-1, 0, 0}},
  };
  const test::ScratchFolder scratch;
  const std::string& folder = scratch.path();
  write_obj(tower, folder + "/tower.obj");
  import_ok(folder, "tower.obj", {"-o", "standing.x"});
  const std::string standing = read_text(folder + "/standing.x");
  {
    ReadBack back(folder + "/standing.x");
    expect_well_formed(back.mesh, kStockRadius, "standing");
    EXPECT_EQ(inward_faces(back.mesh), 0);
    // Tall on the screen, the top up (rows run down), the nose toward the viewer (at -z).
    float low_y = 1, high_y = -1, nearest_z = 1;
    for (int32_t i = 0; i < back.mesh.vertex_count; ++i) {
      low_y = std::min(low_y, back.mesh.vertices[i].y);
      high_y = std::max(high_y, back.mesh.vertices[i].y);
      nearest_z = std::min(nearest_z, back.mesh.vertices[i].z);
    }
    EXPECT_GT(high_y - low_y, 0.6);
    EXPECT_LT(nearest_z, -0.1);  // the nose
  }
  for (const Case& c : cases) {
    std::string what = "tower";
    for (const std::string& o : c.options) what += " " + o;
    // The file's coordinates: x along up x front, y along up, z along front.
    const Point& u = c.up;
    const Point& f = c.front;
    const Point r = {u[1] * f[2] - u[2] * f[1], u[2] * f[0] - u[0] * f[2], u[0] * f[1] - u[1] * f[0]};
    Model turned = tower;
    for (Point& p : turned.positions) {
      p = {p[0] * r[0] + p[1] * u[0] + p[2] * f[0], p[0] * r[1] + p[1] * u[1] + p[2] * f[1],
           p[0] * r[2] + p[1] * u[2] + p[2] * f[2]};
    }
    write_obj(turned, folder + "/turned.obj");
    import_ok(folder, "turned.obj", c.options);
    EXPECT_EQ(read_text(folder + "/blob.x"), standing) << what;
  }
  // A y-up model read as z-up lies on its back: not the same.
  import_ok(folder, "tower.obj", {"--up", "z"});
  EXPECT_NE(read_text(folder + "/blob.x"), standing);
}

}  // namespace
}  // namespace import_test
