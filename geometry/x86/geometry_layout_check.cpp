// SPDX-License-Identifier: MIT
// The build fails here when geometry_layout.inc, which the transform's nasm
// routines include, or mesh/x86/mesh_layout.inc, which they and the
// rasterizer's read, no longer matches the C++.

#include <bit>
#include <limits>

#include "geometry/transform_x86.h"
#include "geometry/x86/geometry_layout.h"
#include "mesh/mesh.h"
#include "mesh/x86/mesh_layout.h"
#include "pc/asm_layout_check.h"

namespace geometry {
namespace {

namespace layout = x86_layout;
namespace mesh_layout = mesh::x86_layout;

#define BLOB_LAYOUT_FILE "mesh_layout.inc"

// Offsets are checked field by field because two fields of equal size that trade places leave the
// record's size unchanged.
BLOB_SAME_OFFSET(mesh::Vertex, x, mesh_layout::Vertex_x);
BLOB_SAME_OFFSET(mesh::Vertex, y, mesh_layout::Vertex_y);
BLOB_SAME_OFFSET(mesh::Vertex, z, mesh_layout::Vertex_z);
BLOB_SAME_OFFSET(mesh::Vertex, nx, mesh_layout::Vertex_nx);
BLOB_SAME_OFFSET(mesh::Vertex, ny, mesh_layout::Vertex_ny);
BLOB_SAME_OFFSET(mesh::Vertex, nz, mesh_layout::Vertex_nz);
BLOB_SAME_OFFSET(mesh::Vertex, sx, mesh_layout::Vertex_sx);
BLOB_SAME_OFFSET(mesh::Vertex, sy, mesh_layout::Vertex_sy);
BLOB_SAME_SIZE(mesh::Vertex, mesh_layout::Vertex_size);
// A shift can stand in for multiplying an index by the record size only while that size is a power
// of two. Eight 4-byte fields give 32 bytes, a shift of 5; a ninth would give 36, which no shift
// matches.
static_assert(sizeof(mesh::Vertex) == 1u << mesh_layout::VERTEX_SHIFT, "a vertex is not 1 << VERTEX_SHIFT bytes");

BLOB_SAME_OFFSET(mesh::Face, a, mesh_layout::Face_a);
BLOB_SAME_OFFSET(mesh::Face, b, mesh_layout::Face_b);
BLOB_SAME_OFFSET(mesh::Face, c, mesh_layout::Face_c);
BLOB_SAME_OFFSET(mesh::Face, nx, mesh_layout::Face_nx);
BLOB_SAME_OFFSET(mesh::Face, ny, mesh_layout::Face_ny);
BLOB_SAME_OFFSET(mesh::Face, nz, mesh_layout::Face_nz);
BLOB_SAME_OFFSET(mesh::Face, depth, mesh_layout::Face_depth);
// Catches a field added at the end, which moves no offset but changes the step from one face to
// the next.
BLOB_SAME_SIZE(mesh::Face, mesh_layout::Face_size);

#undef BLOB_LAYOUT_FILE
#define BLOB_LAYOUT_FILE "geometry_layout.inc"

// transform_mesh fills this struct by position, and its members are all doubles, so a changed
// order would still compile there.
BLOB_SAME_OFFSET(TransformConstants, distance, layout::TransformConstants_distance);
BLOB_SAME_OFFSET(TransformConstants, scale, layout::TransformConstants_scale);
BLOB_SAME_OFFSET(TransformConstants, centre_x, layout::TransformConstants_centre_x);
BLOB_SAME_OFFSET(TransformConstants, centre_y, layout::TransformConstants_centre_y);
BLOB_SAME_OFFSET(TransformConstants, aspect, layout::TransformConstants_aspect);
BLOB_SAME_OFFSET(TransformConstants, third, layout::TransformConstants_third);
BLOB_SAME_SIZE(TransformConstants, layout::TransformConstants_size);

// Row i of the matrix transform_mesh passes starts 12 * i bytes in.
static_assert(layout::ROTATION_ROW_BYTES == 3 * sizeof(float), "a rotation row is three floats");
// Compared as bits, since a NaN never equals itself as a float. turn_vertices stores this value in
// sx and sy for a vertex at or behind the eye.
static_assert(std::bit_cast<uint32_t>(std::numeric_limits<float>::quiet_NaN()) == layout::QUIET_NAN_BITS,
              "the quiet NaN differs from geometry_layout.inc's");

#undef BLOB_LAYOUT_FILE

}  // namespace
}  // namespace geometry
