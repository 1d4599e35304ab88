// SPDX-License-Identifier: MIT
#pragma once
// The blob: a geodesic sphere whose radius is raised and lowered by a few
// smooth bumps, with the surface's own normal at every vertex.

#include <cstdint>

#include "tools/mesh_writer/triangle_mesh.h"

namespace blobgen {

using Vec3 = mesh_writer::Vec3;

// What decides the shape; the same settings always give the same mesh.
struct BlobSettings {
  int frequency;  // each icosahedron edge is cut into this many parts: 20 * frequency^2 triangles
  uint64_t seed;  // picks the bumps
};

constexpr int kDefaultFrequency = 16;  // 5,120 triangles, 2,562 vertices
constexpr uint64_t kDefaultSeed = 1;
constexpr int kMaxFrequency = 512;  // 5,242,880 triangles

// Largest distance of a vertex from the origin. The demo views the mesh from
// z = -2 with 480 pixels per unit vertically (600 * 0.8) and 100 rows each way,
// so a sphere of radius R spans 100 +- 480 * R / sqrt(4 - R^2) rows: R must stay
// below 0.4079. 0.37 keeps about 9 rows clear at the top and the bottom.
constexpr double kBoundingRadius = 0.37;

// A closed triangle mesh: faces wound counter-clockwise seen from outside
// ((b - a) x (c - a) points outward), one unit outward normal per vertex.
using BlobMesh = mesh_writer::TriangleMesh;

// Vertices in a geodesic sphere of this frequency: 10 * f^2 + 2.
constexpr int64_t vertex_count_for(int frequency) { return 10 * int64_t(frequency) * frequency + 2; }

// Triangles in a geodesic sphere of this frequency: 20 * f^2.
constexpr int64_t face_count_for(int frequency) { return 20 * int64_t(frequency) * frequency; }

// Builds the blob. 1 <= settings.frequency <= kMaxFrequency.
BlobMesh make_blob(const BlobSettings& settings);

}  // namespace blobgen
