// SPDX-License-Identifier: MIT
#pragma once
// Reads a 3D model file through Assimp into one triangle mesh with unit
// vertex normals, its faces wound to agree with them.

#include <cstdint>
#include <string>

#include "tools/import/import_options.h"
#include "tools/import/orientation.h"
#include "tools/mesh_writer/triangle_mesh.h"

namespace import {

// What reading the model did to it.
struct ModelChanges {
  int64_t meshes = 0;                 // mesh instances in the file's scene, merged into one
  int64_t polygons_triangulated = 0;  // faces of more than three corners, cut into triangles
  int64_t points_and_lines = 0;       // faces of one or two corners, dropped
  int64_t triangles_dropped = 0;      // triangles without area (corners at one place or on a line), dropped
  bool normals_made = false;          // normals were made (smooth, or flat when asked)
  bool facet_normals = false;         // the file's normals were one per face, all its corners alike
  int64_t normals_replaced = 0;       // positions whose file normals disagreed with the faces: made there
  OrientationCounts orientation;      // faces and normals turned to agree
};

// Reads `path`: every mesh of the scene in its place, cut into triangles;
// points, lines and triangles without area dropped; faces turned as
// orient_pieces says; normals as `normals` chooses: the file's, or where it
// has none (or any unusable one), or only one per face, or when asked,
// smooth normals that are not averaged across faces meeting at more than
// `smooth_angle` degrees (flat ones for NormalsChoice::flat), made too at
// the positions of faces whose file normals point against them; corners that
// agree in position and normal made one vertex. False with a reason in
// `error` when the file cannot be opened, is in no format Assimp reads, is
// broken, or holds no triangle.
bool read_model(const std::string& path, NormalsChoice normals, double smooth_angle, mesh_writer::TriangleMesh& mesh,
                ModelChanges& changes, std::string& error);

// The same with NormalsChoice::automatic.
bool read_model(const std::string& path, double smooth_angle, mesh_writer::TriangleMesh& mesh, ModelChanges& changes,
                std::string& error);

}  // namespace import
