#pragma once
// The face rasterizer written out plainly, for comparison.

#include <cstdint>

#include "mesh/mesh.h"

namespace reference {

// Draws `face` of `mesh` into `frame` (320 x 200): every row of every edge
// stepped from its top, all 200 rows reset and scanned, 64-bit arithmetic,
// a flag for "no crossing", pixels beyond the left and right edges dropped,
// lookups outside `map` giving 0. Coordinates must fit in 32 bits.
void draw_face(const mesh::Mesh& mesh, const mesh::Face& face, const uint8_t* map, uint8_t* frame);

}  // namespace reference
