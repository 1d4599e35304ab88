// SPDX-License-Identifier: MIT
#pragma once
// The face rasterizer written out plainly, for comparison.

#include <cstdint>

#include "mesh/mesh.h"

namespace reference {

// One screen row's crossings, as the edges reach it: first and second in
// the order the edges come, not left and right.
struct SpanRow {
  bool has_first, has_second;
  int64_t first_x, second_x, first_u, first_v, second_u, second_v;
};

// Walks the edge between vertices p and q of a face into `rows` (200 of
// them) as the face's drawing does: from its upper end (p on a tie), one
// crossing on every row below it down to its lower end, rows off the screen
// stepped over; a horizontal edge sets both crossings of its row.
void trace_edge(SpanRow* rows, const mesh::Vertex& p, const mesh::Vertex& q);

// Draws `face` of `mesh` into `frame` (320 x 200): every row of every edge
// stepped from its top, all 200 rows reset and scanned, 64-bit arithmetic,
// a flag for "no crossing", pixels beyond the left and right edges dropped,
// lookups outside `map` giving 0. Coordinates must fit in 32 bits.
void draw_face(const mesh::Mesh& mesh, const mesh::Face& face, const uint8_t* map, uint8_t* frame);

}  // namespace reference
