#include "mesh/mesh_parser.h"

#include <algorithm>
#include <cstdint>
#include <cstdio>
#include <cstdlib>

#include "mesh/message.h"
#include "mesh/settings.h"
#include "mesh/stream_reads.h"
#include "mesh/text_stream.h"

namespace mesh {
namespace {

// Reads a count and the separator behind it; false if either read fails or
// the count is negative.
bool read_count(TextStream& stream, char& separator, int32_t& count) {
  int32_t value = 0;
  read_integer(stream, value);
  read_separator(stream, separator);
  if (stream.failed || value < 0) return false;
  count = value;
  return true;
}

// How many records of at least `min_chars` characters the rest of the file
// can hold.
int32_t records_left(const TextStream& stream, int min_chars) {
  const size_t records = bytes_left(stream) / min_chars;
  return records < INT32_MAX ? static_cast<int32_t>(records) : INT32_MAX;
}

// One vertex line: x; y; z; and the comma (or the second semicolon).
void read_triple(TextStream& stream, char& separator, float& x, float& y, float& z) {
  read_real(stream, x);
  read_separator(stream, separator);
  read_real(stream, y);
  read_separator(stream, separator);
  read_real(stream, z);
  read_separator(stream, separator);
  read_separator(stream, separator);
}

// What reading the face list came to.
enum class FaceListResult { kRead, kFailed, kNotTriangle };

// Reads `count` face lines into `faces`, which holds `capacity` records.
// Stops at the first face that fails a read or names a vertex outside
// 0 ... vertex_count-1 (both kFailed), or has a corner count other than 3
// (kNotTriangle); `complete` tells how many faces before it were read whole.
// A capacity below count is enough when the file cannot hold more faces.
FaceListResult read_faces(TextStream& stream, char& separator, int32_t vertex_count, Face* faces,
                          int32_t capacity, int32_t count, int32_t& complete) {
  for (complete = 0; complete < count; ++complete) {
    int32_t corners = 0;
    read_integer(stream, corners);
    const bool corners_read = !stream.failed;
    Face face{};
    read_separator(stream, separator);
    read_integer(stream, face.a);
    read_separator(stream, separator);
    read_integer(stream, face.b);
    read_separator(stream, separator);
    read_integer(stream, face.c);
    read_separator(stream, separator);
    read_separator(stream, separator);
    // The corner test comes first: it is made after the whole face, whether
    // or not the reads behind the corner count went well.
    if (corners_read && corners != kCornersPerFace) return FaceListResult::kNotTriangle;
    if (stream.failed) return FaceListResult::kFailed;
    for (int i = 0; i < 3; ++i) {
      const int32_t index = corner(face, i);
      if (index < 0 || index >= vertex_count) return FaceListResult::kFailed;
    }
    if (complete == capacity) return FaceListResult::kFailed;  // the file holds no more
    faces[complete] = face;
  }
  return FaceListResult::kRead;
}

}  // namespace

// Fields that were not read stay zero: both arrays come from calloc.
void load_mesh_from_bytes(Mesh& mesh, const unsigned char* data, size_t size) {
  release_mesh(mesh);
  TextStream stream = open_text_stream(data, size);
  char separator = 0;  // the last separator read

  for (int i = 0; i < kHeaderLines; ++i) read_skip_line(stream);
  // A vertex count the file cannot hold would fail among the positions and
  // be reported at the face count; it is rejected here instead.
  int32_t vertex_count = 0;
  if (!read_count(stream, separator, vertex_count) ||
      vertex_count > records_left(stream, kMinVertexLineChars)) {
    write_message("Invalid object!\n");
    return;
  }
  if (vertex_count > 0) {
    mesh.vertices = static_cast<Vertex*>(std::calloc(vertex_count, sizeof(Vertex)));
    if (mesh.vertices == nullptr) {
      write_message("Invalid object!\n");
      return;
    }
    mesh.vertex_count = vertex_count;
  }
  for (int32_t i = 0; i < vertex_count && !stream.failed; ++i) {
    Vertex& v = mesh.vertices[i];
    read_triple(stream, separator, v.x, v.y, v.z);
  }

  read_skip_line(stream);
  int32_t face_count = 0;
  if (!read_count(stream, separator, face_count)) {
    write_message("Invalid object!\n");
    return;
  }
  // A face count the file cannot hold still reads faces until one fails, so
  // a non-triangle among them is reported as such.
  const int32_t face_capacity = std::min(face_count, records_left(stream, kMinFaceLineChars));
  if (face_capacity > 0) {
    mesh.faces = static_cast<Face*>(std::calloc(face_capacity, sizeof(Face)));
    if (mesh.faces == nullptr) {
      write_message("Invalid object!\n");
      return;
    }
  }
  int32_t complete = 0;
  switch (read_faces(stream, separator, vertex_count, mesh.faces, face_capacity, face_count,
                     complete)) {
    case FaceListResult::kRead:
      mesh.face_count = face_count;
      break;
    case FaceListResult::kFailed:
      write_message("Invalid object!\n");
      release_mesh(mesh);
      return;
    case FaceListResult::kNotTriangle:
      write_message("Only 3-point faces are allowed!\n\n");
      mesh.face_count = complete;
      if (complete == 0) {
        std::free(mesh.faces);
        mesh.faces = nullptr;
      }
      return;
  }

  // The normals follow the N of MeshNormals; a failed stream reads none.
  if (separator != 'N') read_until(stream, 'N');
  read_skip_line(stream);
  read_skip_line(stream);
  for (int32_t i = 0; i < vertex_count && !stream.failed; ++i) {
    Vertex& v = mesh.vertices[i];
    read_triple(stream, separator, v.nx, v.ny, v.nz);
  }
}

}  // namespace mesh
