// SPDX-License-Identifier: MIT
// blob-import end to end: what is refused, and how.

#include <gtest/gtest.h>

#include <sys/stat.h>

#include <algorithm>
#include <filesystem>
#include <string>
#include <vector>

#include "tests/support/scratch_folder.h"
#include "tests/tools/import/import_run.h"
#include "tests/tools/import/mesh_checks.h"
#include "tests/tools/import/model_files.h"

namespace import_test {
namespace {

namespace fs = std::filesystem;

TEST(ImportErrors, TrianglesWithoutAPlaceOrAnAreaAreDroppedAndTheRestKept) {
  const test::ScratchFolder scratch;
  const std::string& folder = scratch.path();
  // A corner that is not a number, one at infinity, corners on a line and
  // a repeated corner; the last two faces are whole.
  write_text("v nan 0 0\nv 0 1 0\nv 0 0 1\nv 1 1 1\nv 2 0 0\nv inf 0 0\nv 2 2 2\nv 3 3 3\n"
             "f 1 2 3\nf 6 2 3\nf 4 7 8\nf 2 2 3\nf 2 3 4\nf 3 4 5\n",
             folder + "/holes.obj");
  const ImportRun run = import_ok(folder, "holes.obj");
  EXPECT_NE(run.out.find(", 2 triangles from holes.obj"), std::string::npos) << run.out;
  EXPECT_NE(run.out.find("4 triangles dropped"), std::string::npos) << run.out;
  ReadBack back(folder + "/blob.x");
  EXPECT_EQ(back.mesh.face_count, 2);
  expect_well_formed(back.mesh, kStockRadius, "holes.obj");
}

TEST(ImportErrors, ABadModelIsRefusedInOneLineAndNothingIsWritten) {
  struct Case {
    const char* file;
    const char* content;  // null: not made
    const char* reason;
  };
  const Case cases[] = {
      {"missing.obj", nullptr, "cannot open: No such file or directory"},
      {"noise.xyz", "these are not the vertices you are looking for\n", "not a 3D format blob-import reads"},
      {"empty.obj", "", "cannot read the model: "},
      {"out-of-range.obj", "v 0 0 0\nv 1 0 0\nv 0 1 0\nf 1 2 9\n", "cannot read the model: "},
      {"lines.obj", "v 0 0 0\nv 1 0 0\nv 0 1 0\nl 1 2\nl 2 3\np 1\n", "no triangles in the model"},
      {"one-point.obj", "v 1 1 1\nv 1 1 1\nv 1 1 1\nf 1 2 3\n", "no triangles in the model"},
      {"short.stl", "solid x\n facet normal 0 0 1\n  outer loop\n   vertex 0 0 0\n", "cannot read the model: "},
      {"points.ply", "ply\nformat ascii 1.0\nelement vertex 2\nproperty float x\nproperty float y\n"
                     "property float z\nend_header\n0 0 0\n1 1 1\n", "no triangles in the model"},
  };
  const test::ScratchFolder scratch;
  const std::string& folder = scratch.path();
  const std::string previous = "the blob.x that was here\n";
  write_text(previous, folder + "/blob.x");
  fs::create_directory(folder + "/folder.obj");
  ASSERT_EQ(mkfifo((folder + "/pipe.stl").c_str(), 0600), 0);  // no one ever writes to it
  std::vector<Case> all(std::begin(cases), std::end(cases));
  all.push_back({"folder.obj", nullptr, "cannot open: it is a folder"});
  all.push_back({"pipe.stl", nullptr, "cannot open: not a regular file"});
  for (const Case& c : all) {
    if (c.content) write_text(c.content, folder + "/" + c.file);
    const std::vector<std::string> before = files_in(folder);
    const ImportRun run = run_import({c.file}, folder);
    EXPECT_EQ(run.status, 1) << c.file;
    EXPECT_EQ(run.out, "") << c.file;
    const std::string start = std::string("blob-import: ") + c.file + ": " + c.reason;
    EXPECT_EQ(run.err.rfind(start, 0), 0u) << run.err;
    EXPECT_EQ(std::count(run.err.begin(), run.err.end(), '\n'), 1) << run.err;
    EXPECT_EQ(read_text(folder + "/blob.x"), previous) << c.file;
    EXPECT_EQ(files_in(folder), before) << c.file;
  }
}

TEST(ImportErrors, BadOptionsGiveTheUsageAndStatusTwo) {
  const test::ScratchFolder scratch;
  const std::string& folder = scratch.path();
  write_obj(cube(), folder + "/cube.obj");
  struct Case {
    std::vector<std::string> arguments;
    const char* reason;
  };
  const Case cases[] = {
      {{}, "no model named"},
      {{"cube.obj", "cube.obj"}, "one model at a time"},
      {{"cube.obj", "--colour"}, "unknown option '--colour'"},
      {{"cube.obj", "-q"}, "unknown option '-q'"},
      {{"cube.obj", "--radius"}, "--radius needs a value"},
      {{"cube.obj", "-o"}, "-o needs a value"},
      {{"cube.obj", "--output="}, "--output needs a non-empty file name"},
      {{"cube.obj", "--radius", "0"}, "--radius needs a number from 0.001 to 1.9, not '0'"},
      {{"cube.obj", "--radius=2"}, "--radius needs a number"},
      {{"cube.obj", "--radius", "0.3x"}, "--radius needs a number"},
      {{"cube.obj", "--radius", "nan"}, "--radius needs a number"},
      {{"cube.obj", "--max-triangles", "0"}, "--max-triangles needs a whole number"},
      {{"cube.obj", "--max-triangles", "-5"}, "--max-triangles needs a whole number"},
      {{"cube.obj", "--max-triangles", "2147483648"}, "--max-triangles needs a whole number"},
      {{"cube.obj", "--smooth-angle", "181"}, "--smooth-angle needs degrees from 0 to 180"},
      {{"cube.obj", "--double-sided=yes"}, "'--double-sided=yes' takes no value"},
      {{"cube.obj", "--help=1"}, "'--help=1' takes no value"},
      {{"cube.obj", "--double-sided", "--max-triangles", "1"}, "--double-sided writes two triangles for each one"},
      {{"cube.obj", "--normals", "shiny"}, "--normals needs file, smooth or flat, not 'shiny'"},
      {{"cube.obj", "--up", "w"}, "--up needs x, y, z, -x, -y or -z, not 'w'"},
      {{"cube.obj", "--up", "zz"}, "--up needs x, y, z"},
      {{"cube.obj", "--front="}, "--front needs x, y, z"},
      {{"cube.obj", "--up", "z", "--front", "-z"}, "--front must be across --up, not along it"},
      {{"cube.obj", "--front", "y"}, "--front must be across --up"},
  };
  for (const Case& c : cases) {
    const ImportRun run = run_import(c.arguments, folder);
    std::string what;
    for (const std::string& a : c.arguments) what += " " + a;
    EXPECT_EQ(run.status, 2) << what;
    EXPECT_EQ(run.out, "") << what;
    EXPECT_EQ(run.err.rfind(std::string("blob-import: ") + c.reason, 0), 0u) << what << ": " << run.err;
    EXPECT_NE(run.err.find("\nusage: blob-import MODEL"), std::string::npos) << what;
  }
  EXPECT_FALSE(fs::exists(folder + "/blob.x"));

  for (const char* help : {"--help", "-h"}) {
    const ImportRun run = run_import({help}, folder);
    EXPECT_EQ(run.status, 0);
    EXPECT_EQ(run.out.rfind("usage: blob-import MODEL", 0), 0u) << run.out;
    EXPECT_EQ(run.err, "");
  }
  const ImportRun version = run_import({"--version"}, folder);
  EXPECT_EQ(version.status, 0);
  EXPECT_EQ(version.out.rfind("blob-import ", 0), 0u) << version.out;

  // Options before or after the model, values after "=" or as the next word.
  const ImportRun spaced = run_import({"-o", "a.x", "cube.obj", "--radius", "0.25"}, folder);
  const ImportRun joined = run_import({"cube.obj", "--output=b.x", "--radius=0.25"}, folder);
  EXPECT_EQ(spaced.status, 0) << spaced.err;
  EXPECT_EQ(joined.status, 0) << joined.err;
  EXPECT_EQ(spaced.out.rfind("a.x: 24 vertices, 12 triangles from cube.obj", 0), 0u) << spaced.out;
  EXPECT_EQ(read_text(folder + "/a.x"), read_text(folder + "/b.x"));
  EXPECT_FALSE(fs::exists(folder + "/blob.x"));
}

}  // namespace
}  // namespace import_test
