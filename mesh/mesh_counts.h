// SPDX-License-Identifier: MIT
#pragma once
// The file's layout up to its two counts, read as the reader reads it: the
// header lines, the vertex count, the vertex lines, the face count. The
// parser reads the file through these, and the DOS program's memory check
// reads the counts through them, without keeping the records.

#include <cstdint>

#include "mesh/text_stream.h"

namespace mesh {

// Skips the header lines and reads the vertex count and the separator
// behind it. False if a read fails or the count is negative.
bool read_vertex_count(TextStream& stream, char& separator, int32_t& count);

// One vertex line, a position or a normal: x; y; z; and the comma (or the
// second semicolon).
void read_vertex_line(TextStream& stream, char& separator, float& x, float& y, float& z);

// Reads `count` vertex lines without keeping them; stops where the stream
// fails.
void skip_vertex_lines(TextStream& stream, char& separator, int32_t count);

// After the vertex lines: skips the rest of the line and reads the face count
// and the separator behind it. False if a read fails or the count is negative.
bool read_face_count(TextStream& stream, char& separator, int32_t& count);

struct MeshCounts {
  int32_t vertices = -1;  // -1: not read
  int32_t faces = -1;
};

// Both counts of the file in `stream`: what the reader reads before its
// first record array and before its second, whatever it comes to after.
MeshCounts read_mesh_counts(TextStream& stream);

}  // namespace mesh
