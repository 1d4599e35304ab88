// SPDX-License-Identifier: MIT
// The mesh reader over small .x texts: what the mesh holds afterwards and
// the exact messages on standard output, for sound files, the failures the
// reader reports, and inputs that would lead a careless reader astray.

#include "mesh/mesh_reader.h"

#include <gtest/gtest.h>

#include <cstdio>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include "mesh/mesh.h"
#include "mesh/mesh_parser.h"
#include "tests/support/scratch_folder.h"

namespace {

// Each test joins the fragments below into a text, often with one spot changed by replaced(), and
// loads it through load_bytes or load_file. Both capture standard output and hand the mesh to
// copy_out, which copies the records and frees the arrays, so the checks work on plain values. The
// expect_ helpers then compare those values exactly, unread fields included, which must be zero.
// The captured output is compared whole: a message printed twice, or printed where none is due,
// fails the test.
constexpr const char* kInvalid = "Invalid object!\n";
constexpr const char* kNotTriangles = "Only 3-point faces are allowed!\n\n";

// The nine lines before the vertex count.
const std::string kHeader =
    "xof 0302txt 0064\n"
    "\n"
    "Header {\n"
    " 1;\n"
    " 0;\n"
    " 1;\n"
    "}\n"
    "\n"
    "Mesh {\n";

// The values are exact in a float, with 1e1 reading as 10, so they can be compared without a
// tolerance. Each number is followed by one separator and each position by a second one. Many
// cases find the vertex count by the text " 3;\n 0.5", so the spacing here matters to them.
const std::string kVertices =
    " 3;\n"
    " 0.5; 1.0; 2.0;,\n"
    " 3.0; 4.0; 5.0;,\n"
    " -1.5; 0.25; 1e1;;\n";

// The second face is the first one reversed, so a face kept from the wrong place shows in its
// indices. Cases find the face count by " 2;\n 3;0"; the list in kNormals does not match that
// because its lines are indented by two spaces.
const std::string kFaces =
    " 2;\n"
    " 3;0,1,2;,\n"
    " 3;2,1,0;;\n";

// The first upper-case N of the whole good file is the one in MeshNormals, which is where the
// search for the normals stops. The face list after the normals repeats kFaces but has no effect
// on the loaded mesh.
const std::string kNormals =
    "\n"
    " MeshNormals {\n"
    "  3;\n"
    "  1.0;0.0;0.0;,\n"
    "  0.0;1.0;0.0;,\n"
    "  0.0;0.0;-1.0;;\n"
    "  2;\n"
    "  3;0,1,2;,\n"
    "  3;2,1,0;;\n"
    " }\n"
    "}\n";

const std::string kGoodFile = kHeader + kVertices + kFaces + kNormals;

// The mesh after a load, copied out, and what was written on standard output.
struct Loaded {
  std::string output;
  int32_t vertex_count = 0;
  int32_t face_count = 0;
  // Kept apart from the vectors because a null array and an allocated array without records would
  // both copy to an empty vector.
  bool vertices_null = true;
  bool faces_null = true;
  std::vector<mesh::Vertex> vertices;
  std::vector<mesh::Face> faces;
};

// Takes over the arrays of `m`: they are released here, so a caller must not use the mesh
// afterwards. The output comes in as an argument, which means the capture has already ended when
// the copying starts.
Loaded copy_out(mesh::Mesh& m, std::string output) {
  Loaded result;
  result.output = std::move(output);
  result.vertex_count = m.vertex_count;
  result.face_count = m.face_count;
  result.vertices_null = m.vertices == nullptr;
  result.faces_null = m.faces == nullptr;
  // With a null array the vector stays empty even if the count is not zero, so tests that index
  // into it check the size or count first.
  if (m.vertices) result.vertices.assign(m.vertices, m.vertices + m.vertex_count);
  if (m.faces) result.faces.assign(m.faces, m.faces + m.face_count);
  // Must come after both copies, which read the arrays that this call frees.
  mesh::release_mesh(m);
  return result;
}

// The length is passed along with the data, so the text may hold any byte, including 0x1A, and its
// end is given by the size alone.
Loaded load_bytes(const std::string& text) {
  mesh::Mesh m{};
  testing::internal::CaptureStdout();
  mesh::load_mesh_from_bytes(m, reinterpret_cast<const unsigned char*>(text.data()), text.size());
  return copy_out(m, testing::internal::GetCapturedStdout());
}

// Same path as load_bytes, but through the file system, so that opening and reading the file are
// tested too.
Loaded load_file(const std::string& file_name) {
  mesh::Mesh m{};
  testing::internal::CaptureStdout();
  mesh::load_mesh(m, file_name.c_str());
  return copy_out(m, testing::internal::GetCapturedStdout());
}

void write_file(const std::string& file_name, const std::string& bytes) {
  // Binary mode keeps carriage returns and 0x1A bytes as given on every platform. The temporary
  // stream is closed at the end of the statement, so the bytes are in the file before a load opens
  // it.
  std::ofstream(file_name, std::ios::binary) << bytes;
}

// Replaces the one occurrence of `from` in `text`.
std::string replaced(std::string text, const std::string& from, const std::string& to) {
  // find() takes the first match. "3;2,1,0;;" also stands in the list inside kNormals, but kFaces
  // comes earlier in the file, so the change lands in the faces that the reader loads.
  const size_t at = text.find(from);
  // An EXPECT, since gtest's ASSERT macros cannot be used in a function that returns a value.
  // Without a match the text comes back unchanged, and the failure printed here names the missing
  // piece.
  EXPECT_NE(at, std::string::npos) << from;
  if (at != std::string::npos) text.replace(at, from.size(), to);
  return text;
}

// Checks counts and pointers separately: a count of 0 beside an array that is still allocated
// would not pass as empty.
void expect_empty(const Loaded& m) {
  EXPECT_EQ(m.vertex_count, 0);
  EXPECT_EQ(m.face_count, 0);
  EXPECT_TRUE(m.vertices_null);
  EXPECT_TRUE(m.faces_null);
}

// Exact equality, so the reader has to round a decimal text to the same float as the compiler does
// for the literal, as with 2e-3 and 2e-3f.
void expect_position(const mesh::Vertex& v, float x, float y, float z) {
  EXPECT_EQ(v.x, x);
  EXPECT_EQ(v.y, y);
  EXPECT_EQ(v.z, z);
}

void expect_normal(const mesh::Vertex& v, float nx, float ny, float nz) {
  EXPECT_EQ(v.nx, nx);
  EXPECT_EQ(v.ny, ny);
  EXPECT_EQ(v.nz, nz);
}

// The positions of kVertices and no normals, faces or screen positions.
void expect_positions_only(const Loaded& m) {
  ASSERT_EQ(m.vertex_count, 3);
  // Guards the indexing below: a count of 3 with a null array would leave this vector empty. A
  // failed ASSERT leaves only this helper, and the calling test goes on.
  ASSERT_EQ(m.vertices.size(), 3u);
  expect_position(m.vertices[0], 0.5f, 1.0f, 2.0f);
  expect_position(m.vertices[1], 3.0f, 4.0f, 5.0f);
  expect_position(m.vertices[2], -1.5f, 0.25f, 10.0f);
  for (const mesh::Vertex& v : m.vertices) {
    expect_normal(v, 0, 0, 0);
    EXPECT_EQ(v.sx, 0);
    EXPECT_EQ(v.sy, 0);
  }
}

// The indices are expected as written in the file, counted from 0. The normal and depth of a face
// are not in the file and must be zero after a load.
void expect_face(const mesh::Face& f, int32_t a, int32_t b, int32_t c) {
  EXPECT_EQ(f.a, a);
  EXPECT_EQ(f.b, b);
  EXPECT_EQ(f.c, c);
  EXPECT_EQ(f.nx, 0);
  EXPECT_EQ(f.ny, 0);
  EXPECT_EQ(f.nz, 0);
  EXPECT_EQ(f.depth, 0);
}

// kGoodFile as read: positions, normals and both faces, nothing else set.
void expect_good_mesh(const Loaded& m) {
  // A sound file prints nothing at all.
  EXPECT_EQ(m.output, "");
  ASSERT_EQ(m.vertex_count, 3);
  ASSERT_EQ(m.face_count, 2);
  expect_position(m.vertices[0], 0.5f, 1.0f, 2.0f);
  expect_position(m.vertices[1], 3.0f, 4.0f, 5.0f);
  expect_position(m.vertices[2], -1.5f, 0.25f, 10.0f);
  expect_normal(m.vertices[0], 1, 0, 0);
  expect_normal(m.vertices[1], 0, 1, 0);
  expect_normal(m.vertices[2], 0, 0, -1);
  for (const mesh::Vertex& v : m.vertices) {
    EXPECT_EQ(v.sx, 0);
    EXPECT_EQ(v.sy, 0);
  }
  expect_face(m.faces[0], 0, 1, 2);
  expect_face(m.faces[1], 2, 1, 0);
}

struct TextCase {
  const char* name;
  std::string text;
};

TEST(LoadMesh, ReadsAWellFormedFile) { expect_good_mesh(load_bytes(kGoodFile)); }

// Texts that read exactly as kGoodFile does.
TEST(LoadMesh, VariantsThatReadTheSame) {
  // The longest header line that is accepted; 79 characters fail in a later test. Carriage returns
  // do not count towards the limit: 40 and 38 marks with three carriage returns around them still
  // make 78.
  const std::string c78(78, '#');
  // The cases show what the reader ignores. In " 3x0y1z2ab" the letters x, y, z and a each follow
  // a number and b closes the face, five separators in the same places as in " 3;0,1,2;,".
  const TextCase cases[] = {
      {"78-character header line", replaced(kGoodFile, "Header {\n", c78 + "\n")},
      {"78 characters and carriage returns",
       replaced(kGoodFile, "Header {\n", std::string(40, '#') + "\r\r" + std::string(38, '#') + "\r\n")},
      {"carriage returns everywhere",
       [] {
         std::string crlf;
         for (char c : kGoodFile) crlf += c == '\n' ? std::string("\r\n") : std::string(1, c);
         // Carriage returns are also put inside and right after numbers: "3\r.0\r;" must still
         // read as 3.0 followed by its separator.
         return replaced(crlf, "3.0; 4.0;", "3\r.0\r; 4.\r0;");
       }()},
      {"commas for semicolons", replaced(kGoodFile, " 0.5; 1.0; 2.0;,", " 0.5, 1.0, 2.0,,")},
      {"any separator characters", replaced(kGoodFile, " 3;0,1,2;,", " 3x0y1z2ab")},
      {"octal vertex count", replaced(kGoodFile, " 3;\n 0.5", " 03;\n 0.5")},
      {"hex vertex count", replaced(kGoodFile, " 3;\n 0.5", " 0x3;\n 0.5")},
      {"plus sign on the face count", replaced(kGoodFile, " 2;\n 3;0", " +2;\n 3;0")},
      {"hex indices", replaced(kGoodFile, "3;2,1,0;;", "3;0x2,01,0;;")},
      {"count and separator on separate lines", replaced(kGoodFile, " 2;\n 3;0", "\n\n 2\n\n;\n 3;0")},
      {"numbers across lines", replaced(kGoodFile, " 3.0; 4.0; 5.0;,", "\n3.0\n;\n4.0;5.0\n;\n,")},
      {"end of file marker after the normals", kGoodFile + "\x1A" + "junk that is never read"},
      {"no line feed at the end", kGoodFile.substr(0, kGoodFile.find("  2;\n  3;0,1,2")) + "  0.0;0.0;-1.0;;"},
  };
  for (const TextCase& c : cases) {
    SCOPED_TRACE(c.name);
    expect_good_mesh(load_bytes(c.text));
  }
}

// A sound file with `count` vertices (at least 3), the count written as
// `count_text`: vertex i at (i + 0.5, -1, 0.002) with normal (0, 0, 1), and
// kFaces.
std::string file_with_vertices(int count, const std::string& count_text) {
  // At least 3 vertices are needed because kFaces uses index 2. `count_text` goes in as it is, so
  // the caller can write the count in another base, while `count` sets how many positions really
  // follow.
  std::string text = kHeader + count_text + ";\n";
  // Collected in the same loop but appended last, because in the file the normals come after all
  // positions and the faces.
  std::string normals;
  for (int i = 0; i < count; ++i) {
    // Entries end in ";," and the last one in ";;", the same two separators per vertex as in
    // kVertices.
    const char* end = i + 1 < count ? ";,\n" : ";;\n";
    // The index and ".5" join to one number: i = 7 gives "7.5".
    text += std::to_string(i);
    text += ".5;-1;2e-3";
    text += end;
    normals += "0;0;1";
    normals += end;
  }
  return text + kFaces + "MeshNormals {\n" + std::to_string(count) + ";\n" + normals;
}

// A count with a leading zero really is read in base 8.
TEST(LoadMesh, OctalCountReadsEightVertices) {
  // "010" is 8 in base 8. Read in base 10 it would ask for 10 positions where the text has 8, and
  // the reader would run on into the face list.
  const Loaded m = load_bytes(file_with_vertices(8, "010"));
  EXPECT_EQ(m.output, "");
  ASSERT_EQ(m.vertex_count, 8);
  EXPECT_EQ(m.face_count, 2);
  expect_position(m.vertices[7], 7.5f, -1.0f, 2e-3f);
  expect_normal(m.vertices[7], 0, 0, 1);
}

// Nothing usable before the positions: "Invalid object!" once, empty mesh.
TEST(LoadMesh, FailuresUpToTheVertexCountLeaveTheMeshEmpty) {
  const std::string c79(79, '#');
  // The last cases have a readable count that is refused all the same. A vertex takes at least 7
  // characters, as in "0;0;0;,", so 1000 vertices would need 7000, while kGoodFile has only a few
  // hundred.
  const TextCase cases[] = {
      {"empty file", ""},
      {"eight lines", "1\n2\n3\n4\n5\n6\n7\n8\n"},
      {"nine lines and nothing else", kHeader},
      {"79-character header line", replaced(kGoodFile, "Header {\n", c79 + "\n")},
      {"79 characters before a carriage return", replaced(kGoodFile, "Header {\n", c79 + "\r\n")},
      {"header line far too long", replaced(kGoodFile, "Header {\n", std::string(500, '#') + "\n")},
      {"word for the count", replaced(kGoodFile, " 3;\n 0.5", " three;\n 0.5")},
      {"sign and a space", replaced(kGoodFile, " 3;\n 0.5", " + 3;\n 0.5")},
      {"count without separator", kHeader + " 3"},
      {"count and white space only", kHeader + " 3 \n\n"},
      {"end of file marker before the count", kHeader + "\x1A" + kVertices + kFaces + kNormals},
      // Open cases: counts that cannot describe the file.
      {"negative count", replaced(kGoodFile, " 3;\n 0.5", " -3;\n 0.5")},
      {"count -1 written as 0xFFFFFFFF", replaced(kGoodFile, " 3;\n 0.5", " 0xFFFFFFFF;\n 0.5")},
      {"largest count, no data", kHeader + "2147483647;"},
      {"count larger than the file could hold", replaced(kGoodFile, " 3;\n 0.5", " 1000;\n 0.5")},
  };
  for (const TextCase& c : cases) {
    SCOPED_TRACE(c.name);
    const Loaded m = load_bytes(c.text);
    EXPECT_EQ(m.output, kInvalid);
    expect_empty(m);
  }
}

// A failure between the vertex count and the face list: "Invalid object!",
// the positions as far as they were read, nothing else.
TEST(LoadMesh, FailuresUpToTheFaceCountKeepThePositions) {
  // By now the positions are stored, so unlike a bad vertex count these failures do not empty the
  // mesh. 4294967296 is 2^32 and does not fit in 32 bits; it must fail and not wrap round to 0,
  // which would be a valid count.
  const TextCase cases[] = {
      {"word for the face count", replaced(kGoodFile, " 2;\n 3;0", " two;\n 3;0")},
      {"face count without separator", kHeader + kVertices + " 2"},
      {"file ends after the vertices", kHeader + kVertices},
      {"negative face count", replaced(kGoodFile, " 2;\n 3;0", " -2;\n 3;0")},
      {"face count above 2^32", replaced(kGoodFile, " 2;\n 3;0", " 4294967296;\n 3;0")},
      {"end of file marker before the face count", kHeader + kVertices + "\x1A" + kFaces + kNormals},
      {"line after the vertices too long",
       replaced(kGoodFile, " -1.5; 0.25; 1e1;;\n", " -1.5; 0.25; 1e1;;" + std::string(79, ' ') + "\n")},
  };
  for (const TextCase& c : cases) {
    SCOPED_TRACE(c.name);
    const Loaded m = load_bytes(c.text);
    EXPECT_EQ(m.output, kInvalid);
    expect_positions_only(m);
    EXPECT_EQ(m.face_count, 0);
    EXPECT_TRUE(m.faces_null);
  }
}

TEST(LoadMesh, FailedPositionKeepsThePositionsBeforeIt) {
  // The count of 3 survives because the text could hold it: at 7 characters a vertex it needs 21,
  // and from the count's semicolon to the failure there are at least 23. 1e-39 lies below FLT_MIN,
  // about 1.18e-38, and counts as a failure, not as zero.
  const TextCase cases[] = {
      {"value below FLT_MIN", replaced(kGoodFile, "3.0; 4.0;", "3.0; 1e-39;")},
      {"word for a value", replaced(kGoodFile, "3.0; 4.0;", "3.0; four;")},
      {"file ends in the positions", kHeader + " 3;\n 0.5; 1.0; 2.0;,\n 3.0;"},
  };
  for (const TextCase& c : cases) {
    SCOPED_TRACE(c.name);
    const Loaded m = load_bytes(c.text);
    EXPECT_EQ(m.output, kInvalid);
    // The count stays as declared and is not cut down to the positions read.
    ASSERT_EQ(m.vertex_count, 3);
    EXPECT_EQ(m.face_count, 0);
    expect_position(m.vertices[0], 0.5f, 1.0f, 2.0f);
    // Values are stored one by one: x was read before y failed, so 3.0 stays and the rest of the
    // vertex is zero.
    expect_position(m.vertices[1], 3.0f, 0.0f, 0.0f);
    expect_position(m.vertices[2], 0.0f, 0.0f, 0.0f);
    for (const mesh::Vertex& v : m.vertices) expect_normal(v, 0, 0, 0);
  }
}

// "Only 3-point faces are allowed!" and an empty line: the positions, the
// whole faces before the offending one, no normals.
TEST(LoadMesh, NonTriangleKeepsTheFacesBeforeIt) {
  struct Case {
    const char* name;
    std::string faces;
    int32_t faces_kept;
  };
  // The corner count decides before anything behind it: indices 7, 8 and 9 are out of range and
  // one text ends early, yet the message is the one about triangles. The same holds for a face
  // count of 2000000000, which is not refused before the first face is looked at.
  const Case cases[] = {
      {"four corners first", " 2;\n 4;0,1,2,3;,\n 3;0,1,2;;\n", 0},
      {"four corners second", " 2;\n 3;2,1,0;,\n 4;0,1,2,3;;\n", 1},
      {"two corners", " 2;\n 3;2,1,0;,\n 2;0,1;;\n", 1},
      {"zero corners, bad indices behind", " 1;\n 0;7,8,9;;\n", 0},
      {"four corners, then the file ends", " 2;\n 3;2,1,0;,\n 4;0", 1},
      {"four corners, face count the file cannot hold", " 2000000000;\n 4;0,1,2,3;,\n", 0},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    const Loaded m = load_bytes(kHeader + kVertices + c.faces + kNormals);
    EXPECT_EQ(m.output, kNotTriangles);
    expect_positions_only(m);
    ASSERT_EQ(m.face_count, c.faces_kept);
    // When the first face is the offending one, no array is left, not even an empty one.
    EXPECT_EQ(m.faces_null, c.faces_kept == 0);
    if (c.faces_kept == 1) expect_face(m.faces[0], 2, 1, 0);
  }
}

// The four-corner line reads the 3 as its last separator, so the next face
// starts right after it.
TEST(LoadMesh, FourCornerFaceLeavesNothingOfItsLineUnread) {
  // The line "4;0,1,2,3" is used up like a triangle's: 4, 0, 1 and 2 are the numbers, and the
  // characters after them are ";", three commas and the 3.
  const Loaded m = load_bytes(kHeader + kVertices + " 2;\n 4;0,1,2,3\n 3;0,1,2;;\n" + kNormals);
  EXPECT_EQ(m.output, kNotTriangles);
  // The triangle on the next line is not kept: reading stops at the first face with another corner
  // count.
  EXPECT_EQ(m.face_count, 0);
}

// Broken face lists that the reading order would not catch: rejected with
// "Invalid object!" and an empty mesh.
TEST(LoadMesh, BrokenFaceListEmptiesTheMesh) {
  // With 3 vertices the valid indices are 0 to 2, so 3 is the first one refused. Unlike a face
  // with the wrong number of corners, these errors also discard the positions and the sound faces
  // before them. 0xFFFFFFF is 268435455, which fits in 32 bits but needs far more text than the
  // file has.
  const TextCase cases[] = {
      {"index equal to the vertex count", replaced(kGoodFile, "3;2,1,0;;", "3;2,3,0;;")},
      {"negative index", replaced(kGoodFile, "3;2,1,0;;", "3;2,1,-1;;")},
      {"index 0xFFFFFFFF", replaced(kGoodFile, "3;2,1,0;;", "3;0xFFFFFFFF,1,0;;")},
      {"largest index", replaced(kGoodFile, "3;2,1,0;;", "3;2147483647,1,0;;")},
      {"faces but no vertices", kHeader + " 0;\n;\n" + kFaces + kNormals},
      {"word for an index", replaced(kGoodFile, "3;2,1,0;;", "3;2,one,0;;")},
      {"corner count unreadable on the first face", replaced(kGoodFile, " 3;0,1,2;,", " three;0,1,2;,")},
      {"corner count unreadable on the second face", replaced(kGoodFile, " 3;2,1,0;;", " ;2,1,0;;")},
      {"file ends in the face list", kHeader + kVertices + " 2;\n 3;0,1,2;,\n 3;2,"},
      {"file ends after the face count", kHeader + kVertices + " 2;"},
      {"file ends before the last separator", kHeader + kVertices + " 2;\n 3;0,1,2;,\n 3;2,1,0;"},
      {"face count the file cannot hold", kHeader + kVertices + " 2147483647;\n 3;0,1,2;,\n"},
      {"face count 0xFFFFFFF", replaced(kGoodFile, " 2;\n 3;0", " 0xFFFFFFF;\n 3;0")},
  };
  for (const TextCase& c : cases) {
    SCOPED_TRACE(c.name);
    const Loaded m = load_bytes(c.text);
    EXPECT_EQ(m.output, kInvalid);
    expect_empty(m);
  }
}

// Where the normals begin: after the first upper-case N behind the last
// separator, or at once when that separator is itself an N.
TEST(LoadMesh, NormalsFollowTheFirstUpperCaseN) {
  // Starts at the count line and holds no N itself, so the N placed by each case is the only one
  // that can start the normals.
  const std::string normal_lines = "  3;\n  1.0;0.0;0.0;,\n  0.0;1.0;0.0;,\n  0.0;0.0;-1.0;;\n";
  const TextCase cases[] = {
      {"N in a comment", kHeader + kVertices + kFaces + "// lower case n, then N here\n" + normal_lines},
      {"N right after the last face", kHeader + kVertices + " 2;\n 3;0,1,2;,\n 3;2,1,0;;N\n" + normal_lines},
      {"N as the last separator", kHeader + kVertices + " 2;\n 3;0,1,2;,\n 3;2,1,0;N\n" + normal_lines},
      {"N and carriage returns", kHeader + kVertices + kFaces + "\r\nMesh\rN\rormals {\r\n" + normal_lines},
  };
  for (const TextCase& c : cases) {
    SCOPED_TRACE(c.name);
    expect_good_mesh(load_bytes(c.text));
  }
}

TEST(LoadMesh, NoFacesSearchesFromTheFaceCountSeparator) {
  const std::string normal_lines = "  3;\n  1.0;0.0;0.0;,\n  0.0;1.0;0.0;,\n  0.0;0.0;-1.0;;\n";
  // With no faces to read, the separator after the face count is the last one read, so in " 0N"
  // that character itself marks the start of the normals.
  const TextCase cases[] = {
      {"face count 0", kHeader + kVertices + " 0;\n" + kNormals},
      {"separator N after the count", kHeader + kVertices + " 0N\n" + normal_lines},
  };
  for (const TextCase& c : cases) {
    SCOPED_TRACE(c.name);
    const Loaded m = load_bytes(c.text);
    EXPECT_EQ(m.output, "");
    ASSERT_EQ(m.vertex_count, 3);
    EXPECT_EQ(m.face_count, 0);
    // A face count of 0 is valid and silent, and leaves a null array.
    EXPECT_TRUE(m.faces_null);
    expect_normal(m.vertices[0], 1, 0, 0);
    expect_normal(m.vertices[2], 0, 0, -1);
  }
}

// Missing or broken normals are not reported: the mesh is kept, and the
// normals that were not read are zero.
TEST(LoadMesh, MissingNormalsAreZeroAndSilent) {
  // In the last case the N is there, but behind 0x1A, which ends the text for the reader.
  const TextCase cases[] = {
      {"no N after the faces", kHeader + kVertices + kFaces + "\n mesh normals {\n 3;\n 1.0;0.0;0.0;,\n"},
      {"file ends after the faces", kHeader + kVertices + kFaces},
      {"lower-case n only", kHeader + kVertices + kFaces + "nnnn"},
      {"end of file marker before the N", kHeader + kVertices + kFaces + "\x1A" + kNormals},
  };
  for (const TextCase& c : cases) {
    SCOPED_TRACE(c.name);
    const Loaded m = load_bytes(c.text);
    EXPECT_EQ(m.output, "");
    expect_positions_only(m);
    ASSERT_EQ(m.face_count, 2);
    expect_face(m.faces[0], 0, 1, 2);
    expect_face(m.faces[1], 2, 1, 0);
  }
}

TEST(LoadMesh, FailedNormalKeepsTheNormalsBeforeIt) {
  // The same value that makes a position fail with a message ends the normals silently.
  const Loaded m = load_bytes(replaced(kGoodFile, "  0.0;1.0;0.0;,", "  0.0;1e-39;0.0;,"));
  EXPECT_EQ(m.output, "");
  ASSERT_EQ(m.vertex_count, 3);
  EXPECT_EQ(m.face_count, 2);
  expect_normal(m.vertices[0], 1, 0, 0);
  expect_normal(m.vertices[1], 0, 0, 0);
  // The third normal is sound in the file, but reading stops at the failed one, so it stays zero.
  expect_normal(m.vertices[2], 0, 0, 0);
  expect_position(m.vertices[2], -1.5f, 0.25f, 10.0f);
}

TEST(LoadMesh, StartsByEmptyingTheMesh) {
  mesh::Mesh m{};
  testing::internal::CaptureStdout();
  // Leaves the mesh owning its arrays on purpose, so that the second load starts from a filled
  // mesh.
  mesh::load_mesh_from_bytes(m, reinterpret_cast<const unsigned char*>(kGoodFile.data()), kGoodFile.size());
  // An empty text fails at once, so the old records can only be gone because the load dropped them
  // first. One capture spans both loads: the first adds nothing, the second the message.
  mesh::load_mesh_from_bytes(m, nullptr, 0);
  EXPECT_EQ(testing::internal::GetCapturedStdout(), kInvalid);
  EXPECT_EQ(m.vertex_count, 0);
  EXPECT_EQ(m.vertices, nullptr);
  EXPECT_EQ(m.faces, nullptr);
}

// From a file on disk: the open failure, and the text-mode reading of the
// file's bytes.
TEST(LoadMeshFile, MissingFileIsReportedByName) {
  // In an empty folder, so that no blob.x is in the way.
  const test::InScratchFolder folder;
  const Loaded m = load_file("blob.x");
  EXPECT_EQ(m.output, "Unable to open blob.x\n");
  expect_empty(m);
}

TEST(LoadMeshFile, DirectoryCannotBeOpened) {
  const test::InScratchFolder folder;
  // On Linux a directory can be opened for reading and only the read fails; the result must still
  // be the message for a file that cannot be opened.
  std::filesystem::create_directory("mesh_reader_directory.x");
  const Loaded m = load_file("mesh_reader_directory.x");
  EXPECT_EQ(m.output, "Unable to open mesh_reader_directory.x\n");
  expect_empty(m);
}

// Endless devices are read as the reading order goes: neither gets past the
// first header line.
TEST(LoadMeshFile, DevicesAreReadOnlyAsFarAsTheReaderGoes) {
  const test::InScratchFolder folder;
  for (const char* device : {"/dev/zero", "/dev/urandom"}) {
    SCOPED_TRACE(device);
    // Clears the link of the previous round, since create_symlink fails on an existing name.
    // remove() deletes the link itself, not the device behind it.
    std::filesystem::remove("mesh_reader_device.x");
    std::filesystem::create_symlink(device, "mesh_reader_device.x");
    const Loaded m = load_file("mesh_reader_device.x");
    // /dev/zero never gives a line feed, so its first line outgrows the 78 characters allowed. A
    // reader that first took in the whole file would never return.
    EXPECT_EQ(m.output, kInvalid);
    expect_empty(m);
  }
}

TEST(LoadMeshFile, ReadsTheFileInTextMode) {
  const test::InScratchFolder folder;
  std::string crlf;
  for (char c : kGoodFile) crlf += c == '\n' ? std::string("\r\n") : std::string(1, c);
  write_file("mesh_reader_crlf.x", crlf + "\x1A" + "\x1A never read 4;0,1,2,3;;");
  expect_good_mesh(load_file("mesh_reader_crlf.x"));

  // The marker now stands before the face count, so the file ends there for the reader: the
  // positions are in, the count is missing. The search text has "\r\n" because it is looked up in
  // the converted file.
  write_file("mesh_reader_cut.x", replaced(crlf, " 2;\r\n 3;0", "\x1A 2;\r\n 3;0"));
  const Loaded cut = load_file("mesh_reader_cut.x");
  EXPECT_EQ(cut.output, kInvalid);
  expect_positions_only(cut);
  EXPECT_EQ(cut.face_count, 0);
}

TEST(LoadMeshFile, LargeFileReadsWhole) {
  const test::InScratchFolder folder;
  // Well beyond the first read of the file.
  constexpr int kVertexCount = 200000;
  // About 5.3 million bytes: some 3.7 million for the positions and 8 for each normal, so numbers
  // and lines are bound to fall across the reader's chunks.
  write_file("mesh_reader_large.x", file_with_vertices(kVertexCount, std::to_string(kVertexCount)));
  const Loaded m = load_file("mesh_reader_large.x");
  EXPECT_EQ(m.output, "");
  ASSERT_EQ(m.vertex_count, kVertexCount);
  ASSERT_EQ(m.face_count, 2);
  // The last vertex shows that nothing was lost or shifted on the way. 199999.5 is exact in a
  // float, so the comparison can be exact here too.
  expect_position(m.vertices[kVertexCount - 1], kVertexCount - 0.5f, -1.0f, 2e-3f);
  expect_normal(m.vertices[kVertexCount - 1], 0, 0, 1);
}

}  // namespace
