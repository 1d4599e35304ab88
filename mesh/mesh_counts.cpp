// SPDX-License-Identifier: MIT
#include "mesh/mesh_counts.h"

#include "mesh/settings.h"
#include "mesh/stream_reads.h"

namespace mesh {
namespace {

// A count and the separator behind it; false if either read fails or the
// count is negative.
bool read_count(TextStream& stream, char& separator, int32_t& count) {
  // Read into a local first, so a failed read or a negative number leaves the caller's count as it
  // was.
  int32_t value = 0;
  read_integer(stream, value);
  read_separator(stream, separator);
  if (stream.failed || value < 0) return false;
  count = value;
  return true;
}

}  // namespace

bool read_vertex_count(TextStream& stream, char& separator, int32_t& count) {
  for (int i = 0; i < kHeaderLines; ++i) read_skip_line(stream);
  return read_count(stream, separator, count);
}

void read_vertex_line(TextStream& stream, char& separator, float& x, float& y, float& z) {
  read_real(stream, x);
  read_separator(stream, separator);
  read_real(stream, y);
  read_separator(stream, separator);
  read_real(stream, z);
  read_separator(stream, separator);
  // Takes the character that closes the vertex; the line feed behind it stays unread, and the next
  // real skips it as white space.
  read_separator(stream, separator);
}

void skip_vertex_lines(TextStream& stream, char& separator, int32_t count) {
  float x = 0, y = 0, z = 0;
  // Testing the stream ends the loop at the first failed read, so a count of 2000000000 in a short
  // file costs no further passes.
  for (int32_t i = 0; i < count && !stream.failed; ++i) read_vertex_line(stream, separator, x, y, z);
}

bool read_face_count(TextStream& stream, char& separator, int32_t& count) {
  read_skip_line(stream);
  return read_count(stream, separator, count);
}

MeshCounts read_mesh_counts(TextStream& stream) {
  MeshCounts counts;
  char separator = 0;
  int32_t count = 0;
  if (!read_vertex_count(stream, separator, count)) return counts;
  counts.vertices = count;
  skip_vertex_lines(stream, separator, count);
  // A failure among the vertex lines surfaces here: the vertex count stays set and faces stays -1.
  if (read_face_count(stream, separator, count)) counts.faces = count;
  return counts;
}

}  // namespace mesh
