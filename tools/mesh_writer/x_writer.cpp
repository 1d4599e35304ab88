// SPDX-License-Identifier: MIT
#include "tools/mesh_writer/x_writer.h"

#include <charconv>
#include <cstdio>
#include <cstring>
#include <string>

namespace mesh_writer {
namespace {

// The first nine lines, each well under 79 characters: the demo's reader skips
// exactly these before it reads the vertex count.
constexpr const char* kPreamble =
    "xof 0303txt 0032\n"
    "\n"
    "Header {\n"
    " 1;\n"
    " 0;\n"
    " 1;\n"
    "}\n"
    "\n"
    "Mesh blob {\n";

// Output gathered in large blocks; remembers whether any write failed.
class Sink {
 public:
  explicit Sink(std::FILE* out) : out_(out) { buffer_.reserve(kBlock + 256); }
  void text(const char* s) {
    buffer_.append(s);
    spill();
  }
  // A real with six decimals, as printf's "%.6f" writes it (std::to_chars
  // gives the same characters, several times faster); a value that rounds
  // to zero is written "0.000000" rather than "-0.000000".
  void real(double v) {
    char digits[330];  // the longest: a sign, 309 digits, the point and six decimals
#if defined(__EMSCRIPTEN__)
    // Emscripten's C++ library has no std::to_chars for reals.
    const char* end = digits + std::snprintf(digits, sizeof digits, "%.6f", v);
#else
    const char* end = std::to_chars(digits, digits + sizeof digits, v, std::chars_format::fixed, 6).ptr;
#endif
    const char* start = end - digits == 9 && std::memcmp(digits, "-0.000000", 9) == 0 ? digits + 1 : digits;
    buffer_.append(start, end);
  }
  void integer(long long v) {
    char digits[24];
    buffer_.append(digits, std::to_chars(digits, digits + sizeof digits, v).ptr);
  }
  bool finish() {
    flush();
    return ok_ && std::fflush(out_) == 0;
  }

 private:
  static constexpr size_t kBlock = 1 << 20;
  void spill() {
    if (buffer_.size() >= kBlock) flush();
  }
  void flush() {
    if (!buffer_.empty() && std::fwrite(buffer_.data(), 1, buffer_.size(), out_) != buffer_.size()) ok_ = false;
    buffer_.clear();
  }
  std::FILE* out_;
  std::string buffer_;
  bool ok_ = true;
};

// A .x array of Vectors: the count line, then "x;y;z;" per element, elements
// separated by "," and the array closed by ";".
void write_vectors(Sink& sink, const std::vector<Vec3>& vectors) {
  sink.integer((long long)vectors.size());
  sink.text(";\n");
  for (size_t i = 0; i < vectors.size(); ++i) {
    sink.real(vectors[i].x);
    sink.text(";");
    sink.real(vectors[i].y);
    sink.text(";");
    sink.real(vectors[i].z);
    sink.text(i + 1 < vectors.size() ? ";,\n" : ";;\n");
  }
}

// A .x array of MeshFaces: the count line, then "3;a,b,c;" per element.
void write_faces(Sink& sink, const std::vector<std::array<int32_t, 3>>& faces) {
  sink.integer((long long)faces.size());
  sink.text(";\n");
  for (size_t i = 0; i < faces.size(); ++i) {
    sink.text("3;");
    sink.integer(faces[i][0]);
    sink.text(",");
    sink.integer(faces[i][1]);
    sink.text(",");
    sink.integer(faces[i][2]);
    sink.text(i + 1 < faces.size() ? ";,\n" : ";;\n");
  }
}

}  // namespace

bool write_x_file(const TriangleMesh& mesh, std::FILE* out) {
  Sink sink(out);
  sink.text(kPreamble);
  write_vectors(sink, mesh.positions);
  write_faces(sink, mesh.faces);
  // The reader looks for the N of "MeshNormals" after the last face, skips the
  // rest of that line and the count line, then reads one normal per vertex.
  // Normal i belongs to vertex i, so the face-to-normal list repeats the faces.
  sink.text("MeshNormals {\n");
  write_vectors(sink, mesh.normals);
  write_faces(sink, mesh.faces);
  sink.text("}\n}\n");
  return sink.finish();
}

}  // namespace mesh_writer
