// SPDX-License-Identifier: MIT
// blob-import end to end: --max-triangles: fewer triangles, the same pictures.

#include <gtest/gtest.h>

#include <algorithm>
#include <array>
#include <cmath>
#include <cstdlib>
#include <map>
#include <string>
#include <utility>
#include <vector>

#include "mesh/mesh.h"
#include "tests/support/scratch_folder.h"
#include "tests/tools/import/import_run.h"
#include "tests/tools/import/mesh_checks.h"
#include "tests/tools/import/model_files.h"

namespace import_test {
namespace {

TEST(ImportSimplify, MaxTrianglesKeepsAtMostThatManyAndTheSurfaceClosed) {
  const test::ScratchFolder scratch;
  const std::string& folder = scratch.path();
  write_obj(sphere(24), folder + "/sphere.obj");  // 2208 triangles
  struct Case {
    std::vector<std::string> options;
    int32_t most;
    int sides;
  };
  const Case cases[] = {{{"--max-triangles", "300"}, 300, 1},
                        {{"--max-triangles=300", "--double-sided"}, 300, 2},
                        {{"--max-triangles", "5000"}, 2208, 1}};
  for (const Case& c : cases) {
    const ImportRun run = import_ok(folder, "sphere.obj", c.options);
    ReadBack back(folder + "/blob.x");
    const std::string what = c.options[0] + (c.sides == 2 ? " double-sided" : "");
    EXPECT_LE(back.mesh.face_count, c.most) << what;
    EXPECT_GE(back.mesh.face_count, c.most / 2) << what;
    EXPECT_EQ(run.out.find("simplified away") != std::string::npos, c.most < 2208) << run.out;
    EXPECT_EQ(run.out.find("150 triangles a side at most") != std::string::npos, c.sides == 2) << run.out;
    EXPECT_EQ(run.out.find("open:"), std::string::npos) << run.out;
    expect_well_formed(back.mesh, kStockRadius, what);
    expect_fronts_toward_viewer(back.mesh, true, what, 0.6);
    if (c.sides == 1) {
      EXPECT_EQ(inward_faces(back.mesh), 0) << what;
      EXPECT_EQ(2 * back.mesh.vertex_count - 4, back.mesh.face_count) << what << ": not a closed surface";
    }
  }
}

// A scan: noisy, bumpy, dense, with the noisy normals a scanner writes.
TEST(ImportSimplify, AScanSimplifiedAHundredfoldStaysClosedAndCoversTheSamePixels) {
  const test::ScratchFolder scratch;
  const std::string& folder = scratch.path();
  const Model scan = scanned_sphere(128, 0.01, 7);
  const int32_t triangles = int32_t(scan.faces.size());  // 64768
  write_ply(scan, folder + "/scan.ply");
  import_ok(folder, "scan.ply", {"-o", "full.x"});
  const ImportRun run = import_ok(folder, "scan.ply", {"--max-triangles", std::to_string(triangles / 100)});
  EXPECT_NE(run.out.find(" triangles simplified away, error "), std::string::npos) << run.out;
  EXPECT_EQ(run.out.find("faces turned"), std::string::npos) << run.out;  // nothing to hide
  EXPECT_EQ(run.out.find("open:"), std::string::npos) << run.out;
  ReadBack full(folder + "/full.x");
  ReadBack simple(folder + "/blob.x");
  ASSERT_EQ(full.mesh.face_count, triangles);
  EXPECT_LE(simple.mesh.face_count, triangles / 100);
  EXPECT_GE(simple.mesh.face_count, triangles / 200);
  EXPECT_EQ(edges_not_on_two_faces(simple.mesh), 0) << "not closed";
  expect_well_formed(simple.mesh, kStockRadius, "simplified scan");
  EXPECT_EQ(inward_faces(simple.mesh), 0);

  const std::vector<int> turns = {1, 57, 113, 169, 225, 281, 337, 400};
  const auto full_frames = frames_at(full.mesh, turns);
  const auto simple_frames = frames_at(simple.mesh, turns);
  for (size_t t = 0; t < turns.size(); ++t) {
    const int want = covered(full_frames[t]), got = covered(simple_frames[t]);
    EXPECT_GT(want, 5000) << "frame " << turns[t];
    EXPECT_NEAR(got, want, 0.03 * want) << "frame " << turns[t];
    // Four pixels in from the full model's outline (the simplified outline
    // lies within its error of it), no face missing or turned away: the
    // rasterizer, which truncates corners to whole pixels, may leave a
    // lone pixel where faces meet at a corner, but no hole larger.
    const Holes holes = holes_inside(simple_frames[t], full_frames[t], 4);
    EXPECT_LE(holes.largest, 1) << "frame " << turns[t];
    EXPECT_LE(holes.pixels, 2) << "frame " << turns[t];
    EXPECT_EQ(holes_inside(full_frames[t], full_frames[t], 4).pixels, 0) << "frame " << turns[t];
  }
}

// How far a picture is from another: the mean difference of their colour
// indices, and the share of pixels off by more than a few shades, over the
// pixels either covers.
struct PictureDifference {
  double mean = 0, far_share = 0;
};

PictureDifference difference(const std::vector<uint8_t>& a, const std::vector<uint8_t>& b) {
  int64_t pixels = 0, sum = 0, far = 0;
  for (size_t i = 0; i < a.size(); ++i) {
    if (a[i] == 0 && b[i] == 0) continue;
    const int d = std::abs(int(a[i]) - int(b[i]));
    ++pixels;
    sum += d;
    far += d > 16;
  }
  return {double(sum) / double(std::max<int64_t>(pixels, 1)), double(far) / double(std::max<int64_t>(pixels, 1))};
}

// A scan rough in patches, its normals made: the faces of the rough parts
// meet at sharp angles, which keeping the creases would take for creases
// (each a vertex split, and the cut held back from the smooth surface
// there). Cut a hundredfold, it lets them go: few vertices more than
// positions, and pictures as close to the whole scan's as the cut made
// with no creases at all, with no hole inside the outline.
TEST(ImportSimplify, AScansNoiseIsNotTakenForCreases) {
  const test::ScratchFolder scratch;
  const std::string& folder = scratch.path();
  const Model scan = patchy_scan(200, 0.007, 7);
  const int32_t triangles = int32_t(scan.faces.size());  // 159200
  write_ply(scan, folder + "/scan.ply");
  const std::string cut = std::to_string(triangles / 100);
  import_ok(folder, "scan.ply", {"-o", "full.x"});
  const ImportRun run = import_ok(folder, "scan.ply", {"--max-triangles", cut});
  import_ok(folder, "scan.ply", {"--max-triangles", cut, "--smooth-angle", "180", "-o", "no-creases.x"});
  ReadBack full(folder + "/full.x");
  ReadBack simple(folder + "/blob.x");
  ReadBack no_creases(folder + "/no-creases.x");
  EXPECT_LE(simple.mesh.face_count, triangles / 100);
  EXPECT_LE(simple.mesh.vertex_count, 0.6 * simple.mesh.face_count) << run.out;
  EXPECT_EQ(edges_not_on_two_faces(simple.mesh), 0) << "not closed";
  expect_well_formed(simple.mesh, kStockRadius, "simplified scan");

  const std::vector<int> turns = {1, 57, 113, 169, 225, 281, 337, 400};
  const auto full_frames = frames_at(full.mesh, turns);
  const auto simple_frames = frames_at(simple.mesh, turns);
  const auto no_crease_frames = frames_at(no_creases.mesh, turns);
  for (size_t t = 0; t < turns.size(); ++t) {
    const PictureDifference got = difference(simple_frames[t], full_frames[t]);
    const PictureDifference bound = difference(no_crease_frames[t], full_frames[t]);
    EXPECT_LE(got.mean, 1.05 * bound.mean + 0.05) << "frame " << turns[t];
    EXPECT_LE(got.far_share, 1.05 * bound.far_share + 0.002) << "frame " << turns[t];
    const Holes holes = holes_inside(simple_frames[t], full_frames[t], 4);
    EXPECT_LE(holes.largest, 1) << "frame " << turns[t];
    EXPECT_LE(holes.pixels, 2) << "frame " << turns[t];
  }
}

TEST(ImportSimplify, WhereTheTargetCannotBeMetTheSurfaceStaysWholeAndTheSummarySaysSo) {
  struct Case {
    const char* name;
    Model model;
    bool ply;  // with the model's normals
    std::string max_triangles;
    std::vector<std::string> summary;  // parts the summary line must name
  };
  // A cube of 16 x 16 squares a side, its file normals flat: a crease round
  // every side, kept while the error allows, let go beyond.
  Model cube_grid;
  for (int side = 0; side < 6; ++side) {
    const int axis = side / 2;
    const double out = side % 2 ? 1 : -1;
    const int first = int(cube_grid.positions.size());
    for (int i = 0; i <= 16; ++i) {
      for (int j = 0; j <= 16; ++j) {
        Point p{}, n{};
        p[size_t(axis)] = out;
        p[size_t((axis + 1) % 3)] = -1 + i / 8.0;
        p[size_t((axis + 2) % 3)] = -1 + j / 8.0;
        n[size_t(axis)] = out;
        cube_grid.positions.push_back(p);
        cube_grid.normals.push_back(n);
      }
    }
    for (int i = 0; i < 16; ++i) {
      for (int j = 0; j < 16; ++j) {
        const int a = first + i * 17 + j;
        std::vector<int> quad = {a, a + 17, a + 18, a + 1};
        if (out < 0) std::reverse(quad.begin(), quad.end());
        cube_grid.faces.push_back({quad[0], quad[1], quad[2]});
        cube_grid.faces.push_back({quad[0], quad[2], quad[3]});
      }
    }
  }
  const Case cases[] = {
      {"cube to 12", cube_grid, true, "12", {"3060 triangles simplified away"}},
      {"cube to 6", cube_grid, true, "6", {"creases let go"}},
      {"sphere to 1", triangulated(sphere(12)), false, "1", {"4 kept to keep it whole (asked for 1)"}},
  };
  const test::ScratchFolder scratch;
  const std::string& folder = scratch.path();
  for (const Case& c : cases) {
    const std::string file = write_model(c.model, folder, c.ply);
    const ImportRun run = import_ok(folder, file, {"--max-triangles", c.max_triangles});
    for (const std::string& part : c.summary)
      EXPECT_NE(run.out.find(part), std::string::npos) << c.name << ": " << run.out;
    ReadBack back(folder + "/blob.x");
    EXPECT_GE(back.mesh.face_count, 4) << c.name;
    EXPECT_EQ(edges_not_on_two_faces(back.mesh), 0) << c.name << ": not closed";
    expect_well_formed(back.mesh, kStockRadius, c.name);
  }
}

TEST(ImportSimplify, AnOpenScanKeepsItsBorderAndSaysItIsOpen) {
  const test::ScratchFolder scratch;
  const std::string& folder = scratch.path();
  Model patch = triangulated(sheet(60));
  for (Point& p : patch.positions) p[2] = 0.8 * std::sin(p[0] / 9) * std::cos(p[1] / 7);
  write_obj(patch, folder + "/patch.obj");
  const ImportRun run = import_ok(folder, "patch.obj", {"--max-triangles", "720"});
  EXPECT_NE(run.out.find("open: 240 border edges, its inside shows dark: try --double-sided"), std::string::npos)
      << run.out;
  ReadBack back(folder + "/blob.x");
  EXPECT_LE(back.mesh.face_count, 720);
  expect_well_formed(back.mesh, kStockRadius, "patch");
  // The outline is where it was: every edge on it is still there, whole.
  int border = 0;
  std::map<std::pair<int, int>, int> uses;
  std::map<std::array<float, 3>, int> ids;
  for (int32_t f = 0; f < back.mesh.face_count; ++f) {
    int id[3];
    for (int k = 0; k < 3; ++k) {
      const mesh::Vertex& v = back.mesh.vertices[mesh::corner(back.mesh.faces[f], k)];
      id[k] = ids.emplace(std::array<float, 3>{v.x, v.y, v.z}, int(ids.size())).first->second;
    }
    for (int k = 0; k < 3; ++k) ++uses[{std::min(id[k], id[(k + 1) % 3]), std::max(id[k], id[(k + 1) % 3])}];
  }
  for (const auto& [edge, count] : uses) border += count == 1;
  EXPECT_EQ(border, 240);
  const ImportRun both = import_ok(folder, "patch.obj", {"--max-triangles", "720", "--double-sided"});
  EXPECT_EQ(both.out.find("open:"), std::string::npos) << both.out;

  // The same patch made double-sided in the file, each face twice back to
  // back: simplified as it is, neither side taken for folds.
  Model two_sided = patch;
  for (const auto& face : patch.faces) two_sided.faces.push_back({face[0], face[2], face[1]});
  write_obj(two_sided, folder + "/two-sided.obj");
  const ImportRun run2 = import_ok(folder, "two-sided.obj", {"--max-triangles", "1440"});
  EXPECT_EQ(run2.out.find("fold"), std::string::npos) << run2.out;
  ReadBack back2(folder + "/blob.x");
  EXPECT_LE(back2.mesh.face_count, 1440);
  EXPECT_GE(back2.mesh.face_count, 720);
  int facing_up = 0;
  for (int32_t f = 0; f < back2.mesh.face_count; ++f) facing_up += front(back2.mesh, back2.mesh.faces[f]).z < 0;
  EXPECT_NEAR(facing_up, back2.mesh.face_count / 2, back2.mesh.face_count / 10) << "both sides kept";
}

}  // namespace
}  // namespace import_test
