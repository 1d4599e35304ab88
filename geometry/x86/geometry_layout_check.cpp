// SPDX-License-Identifier: MIT
// The build fails here when geometry_layout.inc, which the transform's nasm
// routines include, or mesh/x86/mesh_layout.inc, which they and the
// rasterizer's read, no longer matches the C++.

#include <bit>
#include <cstddef>
#include <limits>

#include "geometry/transform_x86.h"
#include "geometry/x86/geometry_layout.h"
#include "mesh/x86/mesh_layout.h"
#include "mesh/mesh.h"

namespace geometry {
namespace {

namespace layout = x86_layout;
namespace mesh_layout = mesh::x86_layout;

#define BLOB_SAME_OFFSET(type, field, twin) \
  static_assert(offsetof(type, field) == layout::twin, #type "::" #field " is not where geometry_layout.inc has it")
#define BLOB_SAME_MESH_OFFSET(type, field, twin) \
  static_assert(offsetof(type, field) == mesh_layout::twin, #type "::" #field " is not where mesh_layout.inc has it")

BLOB_SAME_MESH_OFFSET(mesh::Vertex, x, Vertex_x);
BLOB_SAME_MESH_OFFSET(mesh::Vertex, y, Vertex_y);
BLOB_SAME_MESH_OFFSET(mesh::Vertex, z, Vertex_z);
BLOB_SAME_MESH_OFFSET(mesh::Vertex, nx, Vertex_nx);
BLOB_SAME_MESH_OFFSET(mesh::Vertex, ny, Vertex_ny);
BLOB_SAME_MESH_OFFSET(mesh::Vertex, nz, Vertex_nz);
BLOB_SAME_MESH_OFFSET(mesh::Vertex, sx, Vertex_sx);
BLOB_SAME_MESH_OFFSET(mesh::Vertex, sy, Vertex_sy);
static_assert(sizeof(mesh::Vertex) == mesh_layout::Vertex_size && sizeof(mesh::Vertex) == 1u << mesh_layout::VERTEX_SHIFT,
              "Vertex's size differs from mesh_layout.inc's");

BLOB_SAME_MESH_OFFSET(mesh::Face, a, Face_a);
BLOB_SAME_MESH_OFFSET(mesh::Face, b, Face_b);
BLOB_SAME_MESH_OFFSET(mesh::Face, c, Face_c);
BLOB_SAME_MESH_OFFSET(mesh::Face, nx, Face_nx);
BLOB_SAME_MESH_OFFSET(mesh::Face, ny, Face_ny);
BLOB_SAME_MESH_OFFSET(mesh::Face, nz, Face_nz);
BLOB_SAME_MESH_OFFSET(mesh::Face, depth, Face_depth);
static_assert(sizeof(mesh::Face) == mesh_layout::Face_size, "Face's size differs from mesh_layout.inc's");

BLOB_SAME_OFFSET(TransformConstants, distance, TransformConstants_distance);
BLOB_SAME_OFFSET(TransformConstants, scale, TransformConstants_scale);
BLOB_SAME_OFFSET(TransformConstants, centre_x, TransformConstants_centre_x);
BLOB_SAME_OFFSET(TransformConstants, centre_y, TransformConstants_centre_y);
BLOB_SAME_OFFSET(TransformConstants, aspect, TransformConstants_aspect);
BLOB_SAME_OFFSET(TransformConstants, third, TransformConstants_third);
static_assert(sizeof(TransformConstants) == layout::TransformConstants_size,
              "TransformConstants' size differs from geometry_layout.inc's");

static_assert(layout::ROTATION_ROW_BYTES == 3 * sizeof(float), "a rotation row is three floats");
static_assert(std::bit_cast<uint32_t>(std::numeric_limits<float>::quiet_NaN()) == layout::QUIET_NAN_BITS,
              "the quiet NaN differs from geometry_layout.inc's");

}  // namespace
}  // namespace geometry
