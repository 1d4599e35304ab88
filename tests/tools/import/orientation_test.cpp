// SPDX-License-Identifier: MIT
// blob-import end to end: faces turned to face outward.

#include <gtest/gtest.h>

#include <cmath>
#include <string>
#include <vector>

#include "driver/settings.h"
#include "geometry/transform.h"
#include "mesh/mesh.h"
#include "tests/support/scratch_folder.h"
#include "tests/tools/import/import_run.h"
#include "tests/tools/import/mesh_checks.h"
#include "tests/tools/import/model_files.h"

namespace import_test {
namespace {

// Each case damages winding, normals or both, imports the result and asks two things: that the
// printed summary names the repair, and that no face of the written mesh still points inward.
TEST(ImportOrientation, InsideOutAndFlippedPatchesComeOutFacingOutward) {
  struct Case {
    const char* name;
    Model model;
    bool ply;                          // PLY with the model's normals, else OBJ without
    std::vector<std::string> summary;  // parts the summary line must name
  };
  // Only the normals are taken from the reversed copy. The faces keep their outward winding, so
  // this case needs its normals turned and no face.
  Model bad_normals = octahedron();
  bad_normals.normals = reversed(octahedron(), true).normals;
  // Counts in the summaries are triangles after the import has split the quads: two flipped cube
  // sides give 2 x 2 = 4, the whole cube 6 x 2 = 12.
  const Case cases[] = {
      {"inside-out cube", reversed(cube(), false), false, {"12 faces turned"}},
      {"cube with two sides flipped", with_faces_reversed(cube(), {1, 4}), false, {"4 faces turned"}},
      {"sphere with a flipped patch",
       with_faces_reversed(sphere(8), {20, 21, 22, 28, 29, 30, 36, 37}),
       false,
       {"faces turned"}},
      {"inside-out octahedron, normals too",
       reversed(octahedron(), true),
       true,
       {"8 faces turned", "normals turned on 8 faces"}},
      {"octahedron wound inward, normals outward", reversed(octahedron(), false), true, {"8 faces turned"}},
      {"octahedron with inward normals", bad_normals, true, {"normals turned on 8 faces"}},
  };
  const test::ScratchFolder scratch;
  const std::string& folder = scratch.path();
  for (const Case& c : cases) {
    const std::string file = write_model(c.model, folder, c.ply);
    const ImportRun run = import_ok(folder, file);
    for (const std::string& part : c.summary)
      EXPECT_NE(run.out.find(part), std::string::npos) << c.name << ": " << run.out;
    // Every case writes the same blob.x, so it has to be read back before the next import replaces
    // it.
    ReadBack back(folder + "/blob.x");
    expect_well_formed(back.mesh, kStockRadius, c.name);
    EXPECT_EQ(inward_faces(back.mesh), 0) << c.name;
    expect_fronts_toward_viewer(back.mesh, true, c.name);
  }
}

// The sheet has 6 x 6 = 36 quads, so 72 triangles, 7 x 7 = 49 positions and 4 x 6 = 24 border
// edges. The expected numbers below follow from these.
TEST(ImportOrientation, AnOpenSheetFacesOneWayAndDoubleSidedShowsBothSides) {
  const test::ScratchFolder scratch;
  const std::string& folder = scratch.path();
  // A quarter of the squares came flipped; most face +z, toward the viewer
  // once the model is turned into the program's view.
  write_obj(with_faces_reversed(sheet(6), {0, 1, 2, 6, 7, 8, 12, 13, 14}), folder + "/sheet.obj");

  const ImportRun one_sided = import_ok(folder, "sheet.obj");
  EXPECT_NE(one_sided.out.find("open: 24 border edges, its inside shows dark: try --double-sided"), std::string::npos)
      << one_sided.out;
  {
    ReadBack back(folder + "/blob.x");
    ASSERT_EQ(back.mesh.face_count, 72);
    expect_well_formed(back.mesh, kStockRadius, "one-sided");
    int toward_viewer = 0;
    // The viewer is on the -z side, so a front with negative z faces it. Reaching 72 means the 9
    // flipped quads (18 triangles) were turned to agree with the other 27.
    for (int32_t i = 0; i < back.mesh.face_count; ++i) toward_viewer += front(back.mesh, back.mesh.faces[i]).z < 0;
    EXPECT_EQ(toward_viewer, 72);
    expect_fronts_toward_viewer(back.mesh, true, "one-sided");
  }

  const ImportRun run = import_ok(folder, "sheet.obj", {"--double-sided"});
  EXPECT_NE(run.out.find("double-sided"), std::string::npos) << run.out;
  EXPECT_EQ(run.out.find("open:"), std::string::npos) << run.out;
  ReadBack back(folder + "/blob.x");
  // A vertex holds one normal, so the two sides cannot share vertices: each of the 49 positions
  // appears once per side.
  ASSERT_EQ(back.mesh.vertex_count, 2 * 49);
  ASSERT_EQ(back.mesh.face_count, 2 * 72);
  expect_well_formed(back.mesh, kStockRadius, "double-sided");
  expect_fronts_toward_viewer(back.mesh, true, "double-sided");
  // Seen from either side, one face of each pair is drawn.
  mesh::Mesh& m = back.mesh;
  // The mesh is not reset between frames: each call starts from what the last one left in m, so
  // checks on the mesh as imported must come before this loop.
  for (int frame = 0; frame < 60; ++frame) {
    geometry::transform_mesh(m, driver::kAngleA, driver::kAngleB, driver::kAngleC, driver::kEyeDistance,
                             driver::kProjectionScale);
    int drawn = 0, edge_on = 0;
    for (int32_t i = 0; i < m.face_count; ++i) {
      // The two faces of a pair have opposite nz, so one of them counts here. A NaN would count as
      // drawn too, and push the total past 72.
      drawn += !(m.faces[i].nz <= 0.0f);
      edge_on += std::fabs(m.faces[i].nz) < 1e-6f;
    }
    // With nz near zero, rounding decides the sign and both faces of a pair may fall on the same
    // side, so such frames are not counted.
    if (edge_on == 0) {
      EXPECT_EQ(drawn, 72) << "frame " << frame;
    }
  }
}

}  // namespace
}  // namespace import_test
