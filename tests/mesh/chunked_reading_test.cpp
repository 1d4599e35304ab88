// SPDX-License-Identifier: MIT
// The reader over a source that hands its bytes over a few at a time: every
// mesh and message the same as over the whole text in memory, whatever the
// chunks; reals of any length converted as their whole text converts.

#include <gtest/gtest.h>

#include <fast_float/fast_float.h>

#include <algorithm>
#include <cfloat>
#include <cmath>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>
#include <vector>

#include "mesh/mesh.h"
#include "mesh/mesh_parser.h"
#include "mesh/stream_reads.h"
#include "mesh/text_stream.h"

namespace {

// Hands out `text` at most `chunk` bytes a read.
struct ChunkedText {
  const std::string* text;
  size_t chunk;
  size_t at = 0;
};

size_t read_chunked(void* context, unsigned char* buffer, size_t capacity) {
  ChunkedText& source = *static_cast<ChunkedText*>(context);
  const size_t n = std::min({source.chunk, capacity, source.text->size() - source.at});
  std::memcpy(buffer, source.text->data() + source.at, n);
  source.at += n;
  return n;
}

// A mesh and message as bytes, for comparing whole loads.
std::string describe(const mesh::Mesh& m, const char* message) {
  std::string out = message ? message : "(none)";
  out += " v=" + std::to_string(m.vertex_count) + " f=" + std::to_string(m.face_count);
  out += m.vertices ? " V" : " -";
  out += m.faces ? " F" : " -";
  if (m.vertices) out.append(reinterpret_cast<const char*>(m.vertices), sizeof(mesh::Vertex) * m.vertex_count);
  if (m.faces) out.append(reinterpret_cast<const char*>(m.faces), sizeof(mesh::Face) * m.face_count);
  return out;
}

std::string read_whole(const std::string& text) {
  mesh::Mesh m{};
  mesh::TextStream stream = mesh::open_text_stream(reinterpret_cast<const unsigned char*>(text.data()), text.size());
  const char* message = mesh::read_mesh(m, stream);
  const std::string result = describe(m, message);
  mesh::release_mesh(m);
  return result;
}

std::string read_in_chunks(const std::string& text, size_t chunk, size_t* bytes_read = nullptr) {
  ChunkedText source{&text, chunk};
  std::vector<unsigned char> buffer(std::max<size_t>(chunk, 1));
  mesh::Mesh m{};
  mesh::TextStream stream =
      mesh::open_text_stream(mesh::ByteSource{read_chunked, &source}, buffer.data(), buffer.size());
  const char* message = mesh::read_mesh(m, stream);
  const std::string result = describe(m, message);
  mesh::release_mesh(m);
  if (bytes_read) *bytes_read = source.at;
  return result;
}

const std::string kHeader = "xof 0302txt 0064\n\nHeader {\n 1;\n 0;\n 1;\n}\n\nMesh {\n";
const std::string kMesh = kHeader +
                          " 3;\n 0.5; 1.0; 2.0;,\n 3.0; 4.0; 5.0;,\n -1.5; 0.25; 1e1;;\n"
                          " 2;\n 3;0,1,2;,\n 3;2,1,0;;\n"
                          " MeshNormals {\n  3;\n  1.0;0.0;0.0;,\n  0.0;1.0;0.0;,\n  0.0;0.0;-1.0;;\n"
                          "  2;\n  3;0,1,2;,\n  3;2,1,0;;\n }\n}\n";

// The fuzz seeds (every row of the failure table and the open cases) and
// texts whose characters must be put back or joined across chunks.
std::vector<std::string> texts() {
  std::vector<std::string> all;
  for (const auto& entry : std::filesystem::directory_iterator(FUZZ_CORPUS_DIR)) {
    std::ifstream file(entry.path(), std::ios::binary);
    std::stringstream bytes;
    bytes << file.rdbuf();
    all.push_back(bytes.str());
  }
  std::string crlf;
  for (char c : kMesh) crlf += c == '\n' ? std::string("\r\r\n") : std::string(1, c);
  all.push_back(crlf);
  all.push_back(kHeader + "0x\r\r\r;" + kMesh.substr(kHeader.size() + 3));  // count 0, separator x
  all.push_back(kHeader + " 3e\r\r;\n");                                    // e put back
  all.push_back(kHeader + " 3;\n 1e\r\r\r5;2E+\r1;3.e-2;,\n 0x1;0;0;,\n .5;-.5;5.;;\n 0;\n" +
                "N\n\n 1;1;1;,\n2;2;2;,3;3;3;;\n");
  all.push_back(kHeader + " 3;\n 0." + std::string(900, '0') + "1e901;1;1;,\n 1" + std::string(1000, '0') + "e-1000;" +
                std::string(1000, '9') + "e-1000;1;,\n" + " 1;1;1;;\n 1;\n 3;0,1,2;;\nN\n\n1;1;1;,\n");
  all.push_back(kMesh + "\x1A" + std::string(100, 'N'));
  all.push_back(kHeader + " 1000;\n 0.5; x;");      // a count that the text read before the failure cannot hold
  all.push_back(kHeader + " 1;\n 1;-.5e+x;1;,\n");  // a failed real stops at the same place
  return all;
}

TEST(ChunkedReading, SameMeshAndMessageWhateverTheChunks) {
  for (const std::string& text : texts()) {
    SCOPED_TRACE(text.substr(0, 200));
    const std::string whole = read_whole(text);
    for (size_t chunk : {size_t{1}, size_t{2}, size_t{3}, size_t{7}, size_t{64}, text.size() + 1}) {
      SCOPED_TRACE(chunk);
      EXPECT_EQ(read_in_chunks(text, chunk), whole);
    }
  }
}

// Nothing after the normals is read, and nothing after a failure.
TEST(ChunkedReading, ReadsNoFurtherThanTheReaderGoes) {
  const std::string junk(100000, '7');
  struct Case {
    const char* name;
    std::string text;
    size_t needed;  // bytes the reader must take
  };
  const Case cases[] = {
      {"whole mesh", kMesh + junk, kMesh.find("-1.0;;") + 6},
      {"bad header", std::string(200, '#') + junk, 79},
      {"non-triangle", kHeader + " 1;\n 0;0;0;;\n 1;\n 4;0,0,0,0;;\n" + junk, kHeader.size() + 27},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    size_t read = 0;
    read_in_chunks(c.text, 16, &read);
    EXPECT_GE(read, c.needed);
    EXPECT_LE(read, c.needed + 16);
  }
}

// When a position fails, a vertex count larger than the text read up to the
// failure could hold (7 characters a vertex) leaves nothing; a smaller one
// keeps the positions. At the end of the file that text is the rest of the
// file.
TEST(ChunkedReading, VertexCountAgainstTheTextBeforeAFailedPosition) {
  struct Case {
    const char* name;
    std::string text;
    int32_t vertex_count;
  };
  const std::string room(60, ' ');
  const Case cases[] = {
      {"file ends, count fits", kHeader + " 3;" + room + "1;", 3},
      {"file ends, count too large", kHeader + " 30;" + room + "1;", 0},
      {"bad character, count fits the text before it", kHeader + " 3;" + room + "1;x", 3},
      {"bad character, count too large for the text before it", kHeader + " 3;1;x;" + room, 0},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    mesh::Mesh m{};
    testing::internal::CaptureStdout();
    mesh::load_mesh_from_bytes(m, reinterpret_cast<const unsigned char*>(c.text.data()), c.text.size());
    EXPECT_EQ(testing::internal::GetCapturedStdout(), "Invalid object!\n");
    EXPECT_EQ(m.vertex_count, c.vertex_count);
    EXPECT_EQ(m.vertices == nullptr, c.vertex_count == 0);
    EXPECT_EQ(m.faces, nullptr);
    mesh::release_mesh(m);
  }
}

// Reals of hundreds and thousands of digits, read one byte a chunk and from
// memory, store what converting their whole text at double precision gives.
TEST(ChunkedReading, LongRealsConvertAsTheirWholeText) {
  // 1 + 2^-24 + 2^-53, written out exactly: halfway between two doubles
  // (ties go to 1 + 2^-24, then to the float 1); anything above it gives
  // the next float up.
  const std::string halfway = "1.00000005960464488641292746251565404236316680908203125";
  const std::string zeros(1200, '0');
  const std::string nines(1200, '9');
  const std::string texts[] = {
      halfway,
      halfway + zeros,
      halfway + zeros + "1",
      halfway + std::string(700, '0') + "1",
      halfway + std::string(760, '0') + "1",
      halfway + std::string(1000, '0') + "1",
      "0." + zeros + "1" + halfway.substr(2) + zeros + "1e1201",
      "0." + zeros + "3402823466e1201",
      "-0." + zeros + "1175494351e-37",
      "1" + zeros + "e-1200",
      nines + "." + nines + "e-1200",
      "0.000" + nines + "e-35",
      "123456789012345678901234567890e-25",
      "3.4028235677973366e38",  // rounds to the largest float's double neighbour
      "1e0000000000000000000038",
      "1e-" + std::string(400, '9'),
      "1e" + std::string(400, '9'),
      "0." + zeros + "1e" + std::to_string(1201 + 5),
  };
  for (const std::string& text : texts) {
    SCOPED_TRACE(text.substr(0, 80));
    double expected = 0;
    const auto result = fast_float::from_chars(text.data(), text.data() + text.size(), expected);
    ASSERT_EQ(result.ptr, text.data() + text.size());
    const bool in_range = std::fabs(expected) >= FLT_MIN && std::fabs(expected) <= FLT_MAX;

    const std::string line = text + ";";
    for (size_t chunk : {size_t{1}, line.size()}) {  // across chunks, and where it stands
      SCOPED_TRACE(chunk);
      ChunkedText source{&line, chunk};
      std::vector<unsigned char> buffer(chunk);
      mesh::TextStream stream = mesh::open_text_stream(mesh::ByteSource{read_chunked, &source}, buffer.data(), chunk);
      if (chunk > 1) {
        stream = mesh::open_text_stream(reinterpret_cast<const unsigned char*>(line.data()), line.size());
      }
      float value = 12345.0f;
      mesh::read_real(stream, value);
      EXPECT_EQ(stream.failed, !in_range);
      if (in_range) {
        EXPECT_EQ(value, static_cast<float>(expected));
        EXPECT_EQ(mesh::peek_char(stream), ';');
      } else {
        EXPECT_EQ(value, 12345.0f);
      }
    }
  }
}

}  // namespace
