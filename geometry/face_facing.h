// SPDX-License-Identifier: MIT
#pragma once
// A face's nz and depth from its turned vertices, as transform_mesh leaves
// them in the face record (geometry/transform.h), for a frame that works them
// out where it needs them instead of storing them.

#include "geometry/settings.h"
#include "mesh/mesh.h"

namespace geometry {

struct FaceFacing {
  float nz;     // z of the face normal (A - B) x (C - B)
  float depth;  // mean z of the corners; larger is farther
};

// The same arithmetic as the transform's, bit for bit: u = A - B, w = C - B
// in double from the float positions, the z of u x w rounded to float; the
// corners' z summed in double times the float 1/3, rounded to float.
inline FaceFacing face_facing(const mesh::Vertex& a, const mesh::Vertex& b, const mesh::Vertex& c) {
  const double ux = double(a.x) - b.x, uy = double(a.y) - b.y;
  const double wx = double(c.x) - b.x, wy = double(c.y) - b.y;
  return FaceFacing{float(ux * wy - uy * wx), float((double(a.z) + b.z + c.z) * double(kThird))};
}

}  // namespace geometry
