// SPDX-License-Identifier: MIT
#include "mesh/mesh_parser.h"

#include <algorithm>
#include <cstdint>
#include <cstdio>
#include <cstdlib>

#include "mesh/mesh_counts.h"
#include "mesh/message.h"
#include "mesh/settings.h"
#include "mesh/stream_reads.h"
#include "mesh/text_stream.h"

namespace mesh {
namespace {

constexpr const char* kInvalidObject = "Invalid object!\n";
constexpr const char* kNotTriangles = "Only 3-point faces are allowed!\n\n";

// Makes room for at least one more record in `records` (holding `capacity`
// of them, null when 0), doubling it up to `limit` records; the new records
// are left as they come (each is written whole before it is used). False if
// the memory cannot be had, the block left as it was.
template <typename Record>
bool make_room(Record*& records, int32_t& capacity, int32_t limit) {
  const int32_t grown = capacity < limit / 2 ? std::max(capacity * 2, kFirstRecordAllocation) : limit;
  const int32_t wanted = std::min(grown, limit);
  if (size_t(wanted) > SIZE_MAX / sizeof(Record)) return false;
  void* block = std::realloc(records, size_t(record_array_bytes<Record>(uint64_t(wanted))));
  if (block == nullptr) return false;
  records = static_cast<Record*>(block);
  capacity = wanted;
  return true;
}

// What reading the face list came to.
enum class FaceListResult { kRead, kFailed, kNotTriangle, kNoMemory };

// Reads `count` face lines into `faces` (holding `capacity` records, grown
// as faces are read). Stops at the first face that fails a read or names a
// vertex outside 0 ... vertex_count-1 (both kFailed), or has a corner count
// other than 3 (kNotTriangle); `complete` tells how many faces before it were
// read whole.
FaceListResult read_faces(TextStream& stream, char& separator, int32_t vertex_count, Face*& faces, int32_t& capacity,
                          int32_t count, int32_t& complete) {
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
    if (complete == capacity && !make_room(faces, capacity, count)) return FaceListResult::kNoMemory;
    faces[complete] = face;
  }
  return FaceListResult::kRead;
}

}  // namespace

// Fields that were not read stay zero: every record starts zeroed.
const char* read_mesh(Mesh& mesh, TextStream& stream) {
  char separator = 0;  // the last separator read

  int32_t vertex_count = 0;
  if (!read_vertex_count(stream, separator, vertex_count)) return kInvalidObject;
  const uint64_t positions_start = text_position(stream);
  int32_t capacity = 0;
  int32_t begun = 0;  // vertices whose position was read, or began to be
  for (; begun < vertex_count && !stream.failed; ++begun) {
    if (begun == capacity && !make_room(mesh.vertices, capacity, vertex_count)) {
      release_mesh(mesh);
      return kInvalidObject;
    }
    Vertex& v = mesh.vertices[begun];
    v = Vertex{};
    read_vertex_line(stream, separator, v.x, v.y, v.z);
  }
  if (stream.failed) {
    // Reported at the face count. A vertex count that the text read up to
    // here could not hold (at the end of the file: that the file cannot
    // hold) leaves nothing; otherwise the positions read are kept.
    const uint64_t text_read = text_position(stream) - positions_start;
    if (uint64_t(vertex_count) > text_read / kMinVertexLineChars) {
      release_mesh(mesh);
      return kInvalidObject;
    }
    while (capacity < vertex_count) {
      if (!make_room(mesh.vertices, capacity, vertex_count)) {
        release_mesh(mesh);
        return kInvalidObject;
      }
    }
    for (int32_t i = begun; i < vertex_count; ++i) mesh.vertices[i] = Vertex{};
  }
  mesh.vertex_count = vertex_count;

  int32_t face_count = 0;
  if (!read_face_count(stream, separator, face_count)) return kInvalidObject;
  int32_t face_capacity = 0;
  int32_t complete = 0;
  switch (read_faces(stream, separator, vertex_count, mesh.faces, face_capacity, face_count, complete)) {
    case FaceListResult::kRead:
      mesh.face_count = face_count;
      break;
    case FaceListResult::kNoMemory:
      std::free(mesh.faces);
      mesh.faces = nullptr;
      return kInvalidObject;
    case FaceListResult::kFailed:
      release_mesh(mesh);
      return kInvalidObject;
    case FaceListResult::kNotTriangle:
      mesh.face_count = complete;
      if (complete == 0) {
        std::free(mesh.faces);
        mesh.faces = nullptr;
      }
      return kNotTriangles;
  }

  // The normals follow the N of MeshNormals; a failed stream reads none.
  if (separator != 'N') read_until(stream, 'N');
  read_skip_line(stream);
  read_skip_line(stream);
  for (int32_t i = 0; i < vertex_count && !stream.failed; ++i) {
    Vertex& v = mesh.vertices[i];
    read_vertex_line(stream, separator, v.nx, v.ny, v.nz);
  }
  return nullptr;
}

void load_mesh_from_bytes(Mesh& mesh, const unsigned char* data, size_t size) {
  release_mesh(mesh);
  forget_messages();
  TextStream stream = open_text_stream(data, size);
  if (const char* message = read_mesh(mesh, stream)) write_message(message);
}

}  // namespace mesh
