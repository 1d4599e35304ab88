// SPDX-License-Identifier: MIT
#pragma once
// Puts the model where the program shows it: upright, centred, to size.

#include "tools/import/import_options.h"
#include "tools/mesh_writer/triangle_mesh.h"

namespace import {

struct Sphere {
  mesh_writer::Vec3 centre;
  double radius;
};

// A sphere that holds every position, near the smallest: the better of the
// box's centre and Ritter's sphere, then moved toward its farthest
// positions while that shrinks it. Positions must not be empty.
Sphere bounding_sphere(const std::vector<mesh_writer::Vec3>& positions);

// Turns the model so that the file's `up` points along +y and its `front`
// (across `up`) along +z, the third axis following as a turn gives it (never
// a mirror): positions and normals alike, exactly, as each coordinate is
// only moved and perhaps negated.
void turn_upright(mesh_writer::TriangleMesh& mesh, Axis up, Axis front);

// Turns the model half round its x axis, so that a file's up (+y) is up on
// the screen (whose rows run down) and its front (+z) faces the viewer,
// then moves the centre of its bounding sphere to the origin and scales it
// to `radius`. A turn, not a mirror: the winding keeps its meaning. False
// when every position is the same point.
bool place_mesh(mesh_writer::TriangleMesh& mesh, double radius);

}  // namespace import
