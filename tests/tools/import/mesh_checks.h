// SPDX-License-Identifier: MIT
#pragma once
// What the import tests check of a mesh blob-import wrote, read back as the
// program reads it and turned and drawn as the program does.

#include <cmath>
#include <cstdint>
#include <string>
#include <vector>

#include "mesh/mesh.h"
#include "mesh/mesh_reader.h"

namespace import_test {

constexpr double kStockRadius = 0.37;  // the radius blob-import scales to unless told

// A mesh as the program's reader leaves it, released when done.
struct ReadBack {
  mesh::Mesh mesh{};
  explicit ReadBack(const std::string& path) { mesh::load_mesh(mesh, path.c_str()); }
  ~ReadBack() { mesh::release_mesh(mesh); }
  ReadBack(const ReadBack&) = delete;
  ReadBack& operator=(const ReadBack&) = delete;
};

struct V {
  double x, y, z;
};
inline V sub(V a, V b) { return {a.x - b.x, a.y - b.y, a.z - b.z}; }
inline V add(V a, V b) { return {a.x + b.x, a.y + b.y, a.z + b.z}; }
inline double dot(V a, V b) { return a.x * b.x + a.y * b.y + a.z * b.z; }
inline V cross(V a, V b) { return {a.y * b.z - a.z * b.y, a.z * b.x - a.x * b.z, a.x * b.y - a.y * b.x}; }
inline double length(V a) { return std::sqrt(dot(a, a)); }
inline V position(const mesh::Vertex& v) { return {v.x, v.y, v.z}; }
inline V normal(const mesh::Vertex& v) { return {v.nx, v.ny, v.nz}; }

// (b - a) x (c - a) of a face: toward its front.
V front(const mesh::Mesh& m, const mesh::Face& f);
V normal_sum(const mesh::Mesh& m, const mesh::Face& f);

// What every output must be: unit normals, every vertex within `radius` of
// the origin and one on it, every face wound to agree with its normals.
void expect_well_formed(const mesh::Mesh& m, double radius, const std::string& what);

// Turns the mesh as the program does, frame after frame: every face whose
// normals point toward the viewer (at -z) is drawn and every face whose
// normals point away is not; with `on_screen`, every vertex stays on the
// screen at every turn. Faces whose normals' sum is within `edge_on` (a
// cosine) of edge-on are left out: the normals of a smooth surface lean
// across a face's plane, and a simplified surface's lean further.
void expect_fronts_toward_viewer(const mesh::Mesh& source, bool on_screen, const std::string& what,
                                 double edge_on = 0.3);

// For a convex model about the origin: faces whose front looks outward.
int inward_faces(const mesh::Mesh& m);

// Edges (pairs of positions, corners at one place being one) that are not
// shared by exactly two faces: none on a closed surface.
int edges_not_on_two_faces(const mesh::Mesh& m);

// The frames the program draws of `source` after each of the frames of its
// turn in `turns` (ascending), each into a cleared frame buffer, with a
// shading table that has no 0 in it: a 0 left in a frame is a pixel that no
// face covers.
std::vector<std::vector<uint8_t>> frames_at(const mesh::Mesh& source, const std::vector<int>& turns);

// Pixels some face covers.
int covered(const std::vector<uint8_t>& frame);

// Holes: pixels that `frame` leaves uncovered well inside the outline of
// `outline_frame` (those whose neighbours within `margin` pixels all are
// covered there), joined side by side into pieces.
struct Holes {
  int pixels = 0;
  int largest = 0;  // pixels in the largest piece
};

Holes holes_inside(const std::vector<uint8_t>& frame, const std::vector<uint8_t>& outline_frame, int margin);

}  // namespace import_test
