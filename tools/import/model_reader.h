#pragma once
// Reads a 3D model file through Assimp into one triangle mesh with unit
// vertex normals, its faces wound to agree with them.

#include <cstdint>
#include <string>

#include "tools/import/orientation.h"
#include "tools/mesh_writer/triangle_mesh.h"

namespace import {

// What reading the model did to it.
struct ModelChanges {
  int64_t meshes = 0;                 // mesh instances in the file's scene, merged into one
  int64_t polygons_triangulated = 0;  // faces of more than three corners, cut into triangles
  int64_t points_and_lines = 0;       // faces of one or two corners, dropped
  int64_t triangles_dropped = 0;      // triangles without area (corners at one place or on a line), dropped
  bool normals_made = false;          // the file had no usable normals: smooth ones were made
  OrientationCounts orientation;      // faces and normals turned to agree
};

// Reads `path`: every mesh of the scene in its place, cut into triangles;
// points, lines and triangles without area dropped; faces turned as
// orient_pieces says; the file's normals, or where it has none (or any
// unusable one) smooth normals that are not averaged across faces meeting
// at more than `smooth_angle` degrees; corners that agree in position and
// normal made one vertex. False with a reason in `error` when the file cannot be
// opened, is in no format Assimp reads, is broken, or holds no triangle.
bool read_model(const std::string& path, double smooth_angle, mesh_writer::TriangleMesh& mesh,
                ModelChanges& changes, std::string& error);

}  // namespace import
