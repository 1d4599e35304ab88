// SPDX-License-Identifier: MIT
// blob-import end to end: each format read, and the program's own layouts.

#include <gtest/gtest.h>

#include <unistd.h>

#include <filesystem>
#include <string>
#include <vector>

#include "mesh/mesh.h"
#include "tests/support/scratch_folder.h"
#include "tests/tools/import/import_run.h"
#include "tests/tools/import/mesh_checks.h"
#include "tests/tools/import/model_files.h"

namespace import_test {
namespace {

namespace fs = std::filesystem;

TEST(ImportFormats, EachFormatGivesAMeshTheProgramReadsAndShowsFrontOn) {
  struct Case {
    const char* file;
    void (*write)(const std::string& path);
    int32_t vertices, faces;
    std::vector<std::string> summary;  // parts the summary line must name
    bool convex;
    std::vector<std::string> options = {};
  };
  const Case cases[] = {
      // Quads and no normals: cut in two, flat sides (the cube's 90-degree
      // edges are creases at the default 80).
      {"cube.obj",
       [](const std::string& p) { write_obj(cube(), p); },
       24,
       12,
       {"24 vertices, 12 triangles from cube.obj", "6 polygons triangulated", "normals made"},
       true},
      {"cube-binary.stl",
       [](const std::string& p) { write_stl_binary(cube_triangles(), p); },
       24,
       12,
       {"24 vertices, 12 triangles from cube-binary.stl"},
       true},
      {"cube-ascii.stl",
       [](const std::string& p) { write_stl_ascii(cube_triangles(), p); },
       24,
       12,
       {"24 vertices, 12 triangles from cube-ascii.stl"},
       true},
      // The file's own normals, one per shared corner.
      {"octahedron.ply",
       [](const std::string& p) { write_ply(octahedron(), p); },
       6,
       8,
       {"6 vertices, 8 triangles from octahedron.ply"},
       true},
      // Two nodes place one mesh twice; smooth everywhere, each corner has
      // one normal.
      {"two.gltf",
       [](const std::string& p) {
         write_gltf(octahedron(), {{-3, 0, 0}, {3, 0, 0}}, p);
       },
       12,
       16,
       {"12 vertices, 16 triangles from two.gltf", "2 meshes merged", "normals made"},
       false,
       {"--smooth-angle", "180"}},
  };
  const test::ScratchFolder scratch;
  const std::string& folder = scratch.path();
  for (const Case& c : cases) {
    c.write(folder + "/" + c.file);
    const ImportRun run = import_ok(folder, c.file, c.options);
    for (const std::string& part : c.summary) EXPECT_NE(run.out.find(part), std::string::npos) << run.out;
    ReadBack back(folder + "/blob.x");
    EXPECT_EQ(back.mesh.vertex_count, c.vertices) << c.file;
    EXPECT_EQ(back.mesh.face_count, c.faces) << c.file;
    expect_well_formed(back.mesh, kStockRadius, c.file);
    expect_fronts_toward_viewer(back.mesh, true, c.file);
    if (c.convex) {
      EXPECT_EQ(inward_faces(back.mesh), 0) << c.file;
    }
  }
  // Text and binary STL of the same triangles come out the same.
  import_ok(folder, "cube-ascii.stl");
  const std::string from_ascii = read_text(folder + "/blob.x");
  import_ok(folder, "cube-binary.stl");
  EXPECT_EQ(read_text(folder + "/blob.x"), from_ascii);
}

TEST(ImportFormats, TheProgramsOwnMeshComesBackWhole) {
  const test::ScratchFolder scratch;
  const std::string& folder = scratch.path();
  fs::copy_file(STOCK_MESH_PATH, folder + "/stock.x");
  const ImportRun run = import_ok(folder, "stock.x");
  EXPECT_EQ(run.out, "blob.x: 2562 vertices, 5120 triangles from stock.x\n");  // nothing to put right
  ReadBack stock(folder + "/stock.x");
  ReadBack back(folder + "/blob.x");
  ASSERT_EQ(back.mesh.vertex_count, stock.mesh.vertex_count);
  ASSERT_EQ(back.mesh.face_count, stock.mesh.face_count);
  expect_well_formed(back.mesh, kStockRadius, "stock.x");
  expect_fronts_toward_viewer(back.mesh, true, "stock.x");
}

TEST(ImportFormats, TheFilesOwnNormalsAreKeptTurnedAsTheModelIs) {
  const test::ScratchFolder scratch;
  const std::string& folder = scratch.path();
  Model model = octahedron();
  model.normals = {{1, 0, 0}, {-1, 0, 0}, {0, 1, 0}, {0, -1, 0}, {0, 0.6, 0.8}, {0, 0, -1}};
  write_ply(model, folder + "/bent.ply");
  import_ok(folder, "bent.ply");
  ReadBack back(folder + "/blob.x");
  ASSERT_EQ(back.mesh.vertex_count, 6);
  // Up (+y) is up on the screen, whose rows run down, and the front (+z)
  // faces the viewer: (x, y, z) becomes (x, -y, -z), positions and normals.
  for (int32_t i = 0; i < back.mesh.vertex_count; ++i) {
    const mesh::Vertex& v = back.mesh.vertices[i];
    const V n = normal(v);
    const V p = position(v);
    const V on_axis = {p.x / kStockRadius, p.y / kStockRadius, p.z / kStockRadius};
    if (on_axis.z < -0.5) {  // the file's (0, 0, 1) corner
      EXPECT_NEAR(n.x, 0, 1e-6);
      EXPECT_NEAR(n.y, -0.6, 1e-6);
      EXPECT_NEAR(n.z, -0.8, 1e-6);
    } else {
      EXPECT_NEAR(dot(n, on_axis), 1, 1e-5) << "vertex " << i;
    }
  }
}

TEST(ImportFormats, AnXFileInAnotherLayoutBecomesOneTheProgramReads) {
  const test::ScratchFolder scratch;
  const std::string& folder = scratch.path();
  // Comments, a template and a frame: valid .x, but not the one layout the
  // program reads.
  write_text(
      "xof 0303txt 0032\n"
      "// a tetrahedron from another program\n"
      "template Vector {\n <3D82AB5E-62DA-11cf-AB39-0020AF71E433>\n FLOAT x;\n FLOAT y;\n FLOAT z;\n}\n"
      "Frame Root {\n"
      " FrameTransformMatrix {\n"
      "  1.0,0.0,0.0,0.0,0.0,1.0,0.0,0.0,0.0,0.0,1.0,0.0,0.0,0.0,0.0,1.0;;\n"
      " }\n"
      " Mesh Tetra {\n"
      "  4;\n  1.0;1.0;1.0;,\n  -1.0;-1.0;1.0;,\n  -1.0;1.0;-1.0;,\n  1.0;-1.0;-1.0;;\n"
      "  4;\n  3;0,1,2;,\n  3;0,3,1;,\n  3;0,2,3;,\n  3;1,3,2;;\n"
      " }\n"
      "}\n",
      folder + "/other.x");
  {
    ReadBack direct(folder + "/other.x");
    EXPECT_EQ(direct.mesh.vertex_count, 0) << "the program reads this layout after all";
  }
  import_ok(folder, "other.x");
  ReadBack back(folder + "/blob.x");
  EXPECT_EQ(back.mesh.face_count, 4);
  expect_well_formed(back.mesh, kStockRadius, "other.x");
  EXPECT_EQ(inward_faces(back.mesh), 0);
  expect_fronts_toward_viewer(back.mesh, true, "other.x");
}

}  // namespace
}  // namespace import_test
