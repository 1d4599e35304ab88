// SPDX-License-Identifier: MIT
// blob-import end to end: what is refused, and how.

#include <gtest/gtest.h>

#include <sys/resource.h>
#include <sys/stat.h>

#include <algorithm>
#include <chrono>
#include <cstdint>
#include <filesystem>
#include <sstream>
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
  write_text(
      "v nan 0 0\nv 0 1 0\nv 0 0 1\nv 1 1 1\nv 2 0 0\nv inf 0 0\nv 2 2 2\nv 3 3 3\n"
      "f 1 2 3\nf 6 2 3\nf 4 7 8\nf 2 2 3\nf 2 3 4\nf 3 4 5\n",
      folder + "/holes.obj");
  // import_ok wants status 0 and nothing on the error stream, so dropped triangles are news for
  // the summary line, not an error.
  const ImportRun run = import_ok(folder, "holes.obj");
  // The comma pins the whole number: "12 triangles" would not match. Two kept and four dropped
  // account for the six faces in the file.
  EXPECT_NE(run.out.find(", 2 triangles from holes.obj"), std::string::npos) << run.out;
  EXPECT_NE(run.out.find("4 triangles dropped"), std::string::npos) << run.out;
  ReadBack back(folder + "/blob.x");
  EXPECT_EQ(back.mesh.face_count, 2);
  expect_well_formed(back.mesh, kStockRadius, "holes.obj");
}

// Each model runs in a folder that already holds a blob.x. The checks are the status, the single
// line of error text, the old blob.x byte for byte, and the list of files before and after.
TEST(ImportErrors, ABadModelIsRefusedInOneLineAndNothingIsWritten) {
  struct Case {
    const char* file;
    const char* content;  // null: not made
    // The start of the message after the file name. It may stop early, as "cannot read the model:
    // " does, to leave the rest of the wording open.
    const char* reason;
  };
  // The cases fail at different stages: some cannot be opened or parsed, others parse but hold
  // nothing to draw. one-point.obj does have a face, but its corners coincide, so it has no area
  // and no triangle is left.
  const Case cases[] = {
      {"missing.obj", nullptr, "cannot open: No such file or directory"},
      {"noise.xyz", "these are not the vertices you are looking for\n", "not a 3D format blob-import reads"},
      {"empty.obj", "", "cannot read the model: "},
      {"out-of-range.obj", "v 0 0 0\nv 1 0 0\nv 0 1 0\nf 1 2 9\n", "cannot read the model: "},
      {"lines.obj", "v 0 0 0\nv 1 0 0\nv 0 1 0\nl 1 2\nl 2 3\np 1\n", "no triangles in the model"},
      {"one-point.obj", "v 1 1 1\nv 1 1 1\nv 1 1 1\nf 1 2 3\n", "no triangles in the model"},
      {"short.stl", "solid x\n facet normal 0 0 1\n  outer loop\n   vertex 0 0 0\n", "cannot read the model: "},
      {"points.ply",
       "ply\nformat ascii 1.0\nelement vertex 2\nproperty float x\nproperty float y\n"
       "property float z\nend_header\n0 0 0\n1 1 1\n",
       "no triangles in the model"},
  };
  const test::ScratchFolder scratch;
  const std::string& folder = scratch.path();
  const std::string previous = "the blob.x that was here\n";
  // With a file already in place, the test notices an output that was overwritten, emptied or
  // removed.
  write_text(previous, folder + "/blob.x");
  // Named like a model, so that its being a folder is what gets it refused, not its extension.
  fs::create_directory(folder + "/folder.obj");
  // Opening a pipe to read normally waits for a writer, so an import that did not look at the kind
  // of file first could hang here. ASSERT, because without the pipe the case would only repeat
  // missing.obj.
  ASSERT_EQ(mkfifo((folder + "/pipe.stl").c_str(), 0600), 0);  // no one ever writes to it
  std::vector<Case> all(std::begin(cases), std::end(cases));
  // These two exist already, so their content is null. That also keeps write_text off the pipe,
  // where opening to write would wait for a reader.
  all.push_back({"folder.obj", nullptr, "cannot open: it is a folder"});
  all.push_back({"pipe.stl", nullptr, "cannot open: not a regular file"});
  for (const Case& c : all) {
    if (c.content) write_text(c.content, folder + "/" + c.file);
    // Listed after the model is written, so that any difference later comes from the import, such
    // as a temporary file left behind.
    const std::vector<std::string> before = files_in(folder);
    const ImportRun run = run_import({c.file}, folder);
    EXPECT_EQ(run.status, 1) << c.file;
    EXPECT_EQ(run.out, "") << c.file;
    const std::string start = std::string("blob-import: ") + c.file + ": " + c.reason;
    // rfind with position 0 can match only at the very start, so this asks whether the text begins
    // with `start`.
    EXPECT_EQ(run.err.rfind(start, 0), 0u) << run.err;
    EXPECT_EQ(std::count(run.err.begin(), run.err.end(), '\n'), 1) << run.err;
    EXPECT_EQ(read_text(folder + "/blob.x"), previous) << c.file;
    EXPECT_EQ(files_in(folder), before) << c.file;
  }
}

// Status 2 marks a command line that is wrong, against 1 for a model that is refused. Here the
// reason is followed by the usage, so the error text has more than one line.
TEST(ImportErrors, BadOptionsGiveTheUsageAndStatusTwo) {
  const test::ScratchFolder scratch;
  const std::string& folder = scratch.path();
  // A model that imports well, so that the arguments alone are at fault in each case.
  write_obj(cube(), folder + "/cube.obj");
  struct Case {
    std::vector<std::string> arguments;
    const char* reason;
  };
  // Several values sit just past a limit: 2147483648 is one more than a 32-bit signed integer
  // holds, 181 is one degree over, and radius 2 is above 1.9. "--front y" clashes with the default
  // up, which is y. "--double-sided" with a limit of 1 leaves no room for even one pair of
  // triangles.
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
    // The arguments joined into one string, to tell which command line failed; it is empty for the
    // first case.
    std::string what;
    for (const std::string& a : c.arguments) what += " " + a;
    EXPECT_EQ(run.status, 2) << what;
    EXPECT_EQ(run.out, "") << what;
    EXPECT_EQ(run.err.rfind(std::string("blob-import: ") + c.reason, 0), 0u) << what << ": " << run.err;
    // The newline in front means the usage must start a line of its own, after the reason.
    EXPECT_NE(run.err.find("\nusage: blob-import MODEL"), std::string::npos) << what;
  }
  // One check after the loop is enough: nothing in it removes blob.x, so a file written by any of
  // the cases would still be there.
  EXPECT_FALSE(fs::exists(folder + "/blob.x"));

  // Help that was asked for goes to standard output with status 0, while the usage after a mistake
  // goes to the error stream. No model is needed.
  for (const char* help : {"--help", "-h"}) {
    const ImportRun run = run_import({help}, folder);
    EXPECT_EQ(run.status, 0);
    EXPECT_EQ(run.out.rfind("usage: blob-import MODEL", 0), 0u) << run.out;
    EXPECT_EQ(run.err, "");
  }
  const ImportRun version = run_import({"--version"}, folder);
  EXPECT_EQ(version.status, 0);
  // Only the name is compared, so the test holds when the version number changes.
  EXPECT_EQ(version.out.rfind("blob-import ", 0), 0u) << version.out;

  // Options before or after the model, values after "=" or as the next word.
  const ImportRun spaced = run_import({"-o", "a.x", "cube.obj", "--radius", "0.25"}, folder);
  // The same import as `spaced` with the options in the other form. It writes to another name so
  // that both files remain to be compared.
  const ImportRun joined = run_import({"cube.obj", "--output=b.x", "--radius=0.25"}, folder);
  EXPECT_EQ(spaced.status, 0) << spaced.err;
  EXPECT_EQ(joined.status, 0) << joined.err;
  // The cube's 6 square sides give 6 x 2 = 12 triangles. Its edges are creases, so no corner is
  // shared between sides: 6 x 4 = 24 vertices.
  EXPECT_EQ(spaced.out.rfind("a.x: 24 vertices, 12 triangles from cube.obj", 0), 0u) << spaced.out;
  EXPECT_EQ(read_text(folder + "/a.x"), read_text(folder + "/b.x"));
  EXPECT_FALSE(fs::exists(folder + "/blob.x"));
}

// A binary little-endian PLY of `model`'s triangles.
std::string binary_ply(const Model& model) {
  // The header fixes the layout of what follows: three 4-byte floats a vertex, then for each face
  // a one-byte corner count and 4-byte indices. A triangle therefore takes 1 + 3 x 4 = 13 bytes.
  std::string bytes = "ply\nformat binary_little_endian 1.0\nelement vertex " + std::to_string(model.positions.size()) +
                      "\nproperty float x\nproperty float y\nproperty float z\nelement face " +
                      std::to_string(model.faces.size()) + "\nproperty list uchar int vertex_indices\nend_header\n";
  // Copies values as they lie in memory, so the result matches the header's "little_endian" only
  // on a little-endian machine.
  auto put = [&](const void* data, size_t size) { bytes.append(static_cast<const char*>(data), size); };
  for (const Point& p : model.positions) {
    const float xyz[3] = {float(p[0]), float(p[1]), float(p[2])};
    put(xyz, sizeof xyz);
  }
  for (const auto& face : model.faces) {
    // The count is one byte, as the header's "uchar" says, so a face can have at most 255 corners.
    const uint8_t corners = uint8_t(face.size());
    put(&corners, 1);
    for (int i : face) {
      const int32_t index = i;
      put(&index, 4);
    }
  }
  return bytes;
}

std::string off_text(const Model& model) {
  std::ostringstream out;
  // The third number is the edge count that an OFF header has a place for; it is written as 0.
  out << "OFF\n" << model.positions.size() << ' ' << model.faces.size() << " 0\n";
  for (const Point& p : model.positions) out << p[0] << ' ' << p[1] << ' ' << p[2] << '\n';
  for (const auto& face : model.faces) {
    out << face.size();
    for (int i : face) out << ' ' << i;
    out << '\n';
  }
  return out.str();
}

// The first `fraction` of a file written by `write`.
std::string cut(const std::string& whole, double fraction) { return whole.substr(0, size_t(whole.size() * fraction)); }

// The writers take a path, so the text goes through a file. The file is removed again so that it
// does not show up in the folder listings the tests compare.
std::string written_by(void (*write)(const Model&, const std::string&), const Model& model, const std::string& folder) {
  const std::string path = folder + "/whole";
  write(model, path);
  std::string text = read_text(path);
  fs::remove(path);
  return text;
}

// Files made to do harm, and files cut short, in each format with counts to
// cut short against: each refused with status 1 and one line saying why,
// within 10 s and 1 GB, and nothing written. (A cut OBJ declares nothing:
// it reads as the faces it still has.)
TEST(ImportErrors, HostileAndDamagedFilesAreRefusedQuicklyInOneLine) {
  const test::ScratchFolder scratch;
  const std::string& folder = scratch.path();
  const Model scan = scanned_sphere(24, 0.01, 7);  // about 2,200 triangles
  // Shared header parts, so that each PLY case differs from a sound file in the one thing it is
  // about.
  const std::string ply_vertex = "element vertex 3\nproperty float x\nproperty float y\nproperty float z\n";
  const std::string ply_face = "element face 1\nproperty list uchar int vertex_indices\n";
  const std::string json_start = "{\"asset\":{\"version\":\"2.0\"},\"extras\":";
  // The brackets balance and "extras" may hold any JSON value, so the depth is the only thing to
  // object to. A reader that calls itself once a level could run out of stack on 300,000 of them.
  const std::string deep = json_start + std::string(300000, '[') + std::string(300000, ']') + "}";
  std::string glb = "glTF";
  auto put32 = [&](uint32_t v) { glb.append(reinterpret_cast<const char*>(&v), 4); };
  put32(2);
  // The whole length counts the 12-byte file header (magic, version, length) and the 8-byte chunk
  // header (length, type) before the JSON: 12 + 8 = 20.
  put32(uint32_t(20 + deep.size()));
  put32(uint32_t(deep.size()));
  glb += "JSON" + deep;
  // A binary STL is an 80-byte header, a 4-byte count and 50 bytes a triangle. This one declares
  // 1000 triangles, which needs 50,084 bytes, but holds 10, which makes 584.
  std::string binary_stl(80, '\0');
  {
    const uint32_t triangles = 1000;
    binary_stl.append(reinterpret_cast<const char*>(&triangles), 4);
    binary_stl += std::string(50 * 10, '\0');
  }
  std::string gltf_whole;
  {
    // write_gltf also takes a list of places, so it does not fit written_by; the same write, read
    // and remove is done by hand.
    write_gltf(triangulated(cube()), {{0, 0, 0}}, folder + "/whole.gltf");
    gltf_whole = read_text(folder + "/whole.gltf");
    fs::remove(folder + "/whole.gltf");
  }
  struct Case {
    // std::string and not const char*, because the binary contents have zero bytes in them and
    // need their length kept.
    std::string file, content, reason;
  };
  // The "lying" files hold one whole triangle and overstate a count. In lying-binary.ply, 36 bytes
  // are three vertices of 12 and 13 bytes are one face; the length 13 is passed because the
  // literal contains zeros. The later cases are files cut short, a file whose name and content
  // disagree, and point clouds without faces.
  const Case cases[] = {
      {"deep.gltf", deep, "cannot read the model: the glTF's JSON is nested more than 512 levels deep"},
      {"deep.glb", glb, "cannot read the model: the glTF's JSON is nested more than 512 levels deep"},
      {"never-ends.ply", "ply\nformat ascii 1.0\n" + ply_vertex + "0 0 0\n1 0 0\n0 1 0\n",
       "cannot read the model: the PLY header never ends"},
      {"lying-vertices.ply",
       "ply\nformat ascii 1.0\nelement vertex 1000000000\nproperty float x\nproperty float y\nproperty float z\n" +
           ply_face + "end_header\n0 0 0\n1 0 0\n0 1 0\n3 0 1 2\n",
       "cannot read the model: the PLY header declares 1000000000 vertices, more than"},
      {"lying-binary.ply",
       "ply\nformat binary_little_endian 1.0\nelement vertex 268435455\nproperty float x\nproperty float y\n"
       "property float z\n" +
           ply_face + "end_header\n" + std::string(36, '\0') + std::string("\3\0\0\0\0\1\0\0\0\2\0\0\0", 13),
       "cannot read the model: the PLY header declares 268435455 vertices, more than"},
      {"lying-faces.ply",
       "ply\nformat ascii 1.0\n" + ply_vertex +
           "element face 2000000000\nproperty list uchar int vertex_indices\n"
           "end_header\n0 0 0\n1 0 0\n0 1 0\n3 0 1 2\n",
       "cannot read the model: the PLY header declares 2000000000 faces, more than"},
      {"unknown-type.ply",
       "ply\nformat binary_little_endian 1.0\nelement vertex 3\nproperty uch]r x\nend_header\n\1\2\3",
       "cannot read the model: the PLY header has a property it does not define"},
      {"cut.ply", cut(written_by(write_ply, scan, folder), 0.8), "cannot read the model: the PLY file is cut short"},
      {"cut-binary.ply", cut(binary_ply(scan), 0.8), "cannot read the model: the PLY file is cut short"},
      {"cut.off", cut(off_text(scan), 0.8), "cannot read the model: the OFF file is cut short"},
      {"cut.stl", cut(written_by(write_stl_ascii, scan, folder), 0.8),
       "cannot read the model: the STL file is cut short"},
      {"cut-binary.stl", binary_stl, "cannot read the model: the STL file is cut short"},
      {"cut.gltf", cut(gltf_whole, 0.5), "cannot read the model: not a whole glTF file"},
      {"model.stl", "v 0 0 0\nv 1 0 0\nv 0 1 0\nf 1 2 3\n",
       "the file is not STL, as its name says: it seems to be OBJ"},
      {"points.off", "OFF\n3 0 0\n0 0 0\n1 0 0\n0 1 0\n", "no triangles in the model: it is a point cloud"},
      {"points.obj", "v 0 0 0\nv 1 0 0\nv 0 1 0\n", "no triangles in the model: it is a point cloud"},
  };
  const std::string previous = "the blob.x that was here\n";
  write_text(previous, folder + "/blob.x");
  for (const Case& c : cases) {
    write_text(c.content, folder + "/" + c.file);
    const std::vector<std::string> before = files_in(folder);
    // Started after the file is written, so the time covers the import alone. steady_clock does
    // not jump when the system time is set.
    const auto start = std::chrono::steady_clock::now();
    const ImportRun run = run_import({c.file}, folder);
    const double seconds = std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
    EXPECT_LT(seconds, 10) << c.file;
    EXPECT_EQ(run.status, 1) << c.file;
    EXPECT_EQ(run.out, "") << c.file;
    EXPECT_EQ(run.err.rfind("blob-import: " + c.file + ": " + c.reason, 0), 0u) << run.err;
    EXPECT_EQ(std::count(run.err.begin(), run.err.end(), '\n'), 1) << run.err;
    EXPECT_EQ(read_text(folder + "/blob.x"), previous) << c.file;
    // The cases share one folder and their files stay in it, so the list grows from case to case
    // and is taken anew before each run.
    EXPECT_EQ(files_in(folder), before) << c.file;
  }
  // RUSAGE_CHILDREN covers child processes that have ended and been waited for, so it is read
  // after the loop. ru_maxrss is the peak of the largest one, not a sum; on Linux it is in
  // kilobytes, so 1024 x 1024 is 1 GB.
  rusage usage{};
  ASSERT_EQ(getrusage(RUSAGE_CHILDREN, &usage), 0);
  EXPECT_LT(usage.ru_maxrss, 1024L * 1024) << "kilobytes at most in any one import";  // 1 GB
}

// An OBJ that starts with a UTF-8 byte-order mark reads as without it.
TEST(ImportErrors, AByteOrderMarkIsReadPast) {
  const test::ScratchFolder scratch;
  const std::string& folder = scratch.path();
  write_obj(cube(), folder + "/plain.obj");
  // The two files differ only in these three leading bytes, so any difference between the outputs
  // comes from the mark.
  write_text("\xEF\xBB\xBF" + read_text(folder + "/plain.obj"), folder + "/marked.obj");
  import_ok(folder, "plain.obj", {"-o", "plain.x"});
  import_ok(folder, "marked.obj", {"-o", "marked.x"});
  EXPECT_EQ(read_text(folder + "/marked.x"), read_text(folder + "/plain.x"));
  // read_text gives "" for a file it cannot open, so two missing outputs would also compare equal;
  // this rules that out.
  EXPECT_FALSE(read_text(folder + "/plain.x").empty());
}

// The files a model names are opened only where they are regular files: an
// OBJ whose material library is a pipe no one writes to (which would stall
// the read for ever) or a device is read without it.
TEST(ImportErrors, FilesTheModelNamesAreOpenedOnlyWhenRegular) {
  const test::ScratchFolder scratch;
  const std::string& folder = scratch.path();
  ASSERT_EQ(mkfifo((folder + "/pipe.mtl").c_str(), 0600), 0);
  // Two ways never to finish: the pipe gives no data and no end, and /dev/zero gives data without
  // end.
  for (const char* library : {"pipe.mtl", "/dev/zero"}) {
    write_text(std::string("mtllib ") + library + "\nv 0 0 0\nv 1 0 0\nv 0 1 0\nf 1 2 3\n", folder + "/model.obj");
    const auto start = std::chrono::steady_clock::now();
    // import_ok also demands an empty error stream, so the library has to be passed over without a
    // complaint there.
    const ImportRun run = import_ok(folder, "model.obj");
    EXPECT_LT(std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count(), 10) << library;
    EXPECT_NE(run.out.find(", 1 triangle from model.obj"), std::string::npos) << run.out;
  }
}

}  // namespace
}  // namespace import_test
