// SPDX-License-Identifier: MIT
#include "tools/import/placement.h"

#include <algorithm>
#include <cmath>
#include <vector>

namespace import {
namespace {

using mesh_writer::Vec3;

// Turns, centres and scales a mesh in place. turn_upright maps the file's axes onto the program's,
// and place_mesh flips the model, asks bounding_sphere for a centre and radius, and moves and
// scales every position by them. The sphere search compares several centres, each measured by its
// farthest position, so the radius kept belongs to a sphere that reaches them all.
double distance_squared(Vec3 a, Vec3 b) {
  const double x = a.x - b.x, y = a.y - b.y, z = a.z - b.z;
  return x * x + y * y + z * z;
}

// The position farthest from `from`, and its squared distance.
size_t farthest(const std::vector<Vec3>& positions, Vec3 from, double& squared) {
  size_t best = 0;
  // Below any squared distance, so the first position is taken even at distance 0; on a tie the
  // earlier index stays.
  squared = -1;
  for (size_t i = 0; i < positions.size(); ++i) {
    const double d = distance_squared(positions[i], from);
    if (d > squared) {
      squared = d;
      best = i;
    }
  }
  return best;
}

Sphere around(const std::vector<Vec3>& positions, Vec3 centre) {
  double squared;
  farthest(positions, centre, squared);
  return Sphere{centre, std::sqrt(squared)};
}

}  // namespace

Sphere bounding_sphere(const std::vector<Vec3>& positions) {
  Vec3 low = positions[0], high = positions[0];
  for (const Vec3& p : positions) {
    low = Vec3{std::min(low.x, p.x), std::min(low.y, p.y), std::min(low.z, p.z)};
    high = Vec3{std::max(high.x, p.x), std::max(high.y, p.y), std::max(high.z, p.z)};
  }
  Sphere best = around(positions, Vec3{(low.x + high.x) / 2, (low.y + high.y) / 2, (low.z + high.z) / 2});

  // Ritter: a diameter from two far-apart positions, grown to take in the rest.
  double squared;
  const Vec3 a = positions[farthest(positions, positions[0], squared)];
  const Vec3 b = positions[farthest(positions, a, squared)];
  Vec3 centre{(a.x + b.x) / 2, (a.y + b.y) / 2, (a.z + b.z) / 2};
  double radius = std::sqrt(squared) / 2;
  for (const Vec3& p : positions) {
    const double d = std::sqrt(distance_squared(p, centre));
    if (d > radius) {
      // The grown sphere touches p and the far side of the old one. With radius 1 and d = 3, grown
      // is 2 and shift 1/3, so the centre moves 1 toward p. d is above radius here, so it is never
      // 0.
      const double grown = (radius + d) / 2;
      const double shift = (grown - radius) / d;
      centre = Vec3{centre.x + (p.x - centre.x) * shift, centre.y + (p.y - centre.y) * shift,
                    centre.z + (p.z - centre.z) * shift};
      radius = grown;
    }
  }
  // Measured again about the final centre, as rounding while growing could leave a position just
  // outside.
  const Sphere ritter = around(positions, centre);
  if (ritter.radius < best.radius) best = ritter;

  // Steps toward the farthest position, ever shorter, kept while they help.
  Sphere trial = best;
  // The trial moves on even from a worse sphere, while best keeps the smallest seen. The step
  // falls from 1/4 of the way to the farthest position to 1/66.
  for (int step = 1; step <= 32; ++step) {
    const Vec3 far = positions[farthest(positions, trial.centre, squared)];
    const double t = 0.5 / (step + 1);
    trial = around(positions,
                   Vec3{trial.centre.x + (far.x - trial.centre.x) * t, trial.centre.y + (far.y - trial.centre.y) * t,
                        trial.centre.z + (far.z - trial.centre.z) * t});
    if (trial.radius < best.radius) best = trial;
  }
  return best;
}

void turn_upright(mesh_writer::TriangleMesh& mesh, Axis up, Axis front) {
  // The new axes as the file's directions: y = up, z = front, x = y x z.
  auto unit = [](Axis a) {
    Vec3 v{0, 0, 0};
    (a.index == 0 ? v.x : a.index == 1 ? v.y : v.z) = a.sign;
    return v;
  };
  const Vec3 y = unit(up), z = unit(front);
  // Up +z and front -y give x = (1, 0, 0). The two must lie on different axes: on the same one
  // this product is zero and the model would be flattened.
  const Vec3 x{y.y * z.z - y.z * z.y, y.z * z.x - y.x * z.z, y.x * z.y - y.y * z.x};
  auto turn = [&](Vec3 p) {
    return Vec3{p.x * x.x + p.y * x.y + p.z * x.z, p.x * y.x + p.y * y.y + p.z * y.z,
                p.x * z.x + p.y * z.y + p.z * z.z};
  };
  for (Vec3& p : mesh.positions) p = turn(p);
  for (Vec3& n : mesh.normals) n = turn(n);
}

bool place_mesh(mesh_writer::TriangleMesh& mesh, double radius) {
  // Coordinates brought within +-1 first (a power of two, exact), so that
  // no squared distance overflows, however large the file's units.
  double largest = 0;
  for (const Vec3& p : mesh.positions) largest = std::max({largest, std::fabs(p.x), std::fabs(p.y), std::fabs(p.z)});
  // An empty mesh also stops here, its largest still 0, before bounding_sphere reads the first
  // position.
  if (!(largest > 0) || !std::isfinite(largest)) return false;
  int exponent;
  std::frexp(largest, &exponent);
  // frexp splits 6 into 0.75 * 2^3, so unit is 1/8 and 6 becomes 0.75.
  const double unit = std::ldexp(1.0, -exponent);
  for (Vec3& p : mesh.positions) p = Vec3{p.x * unit, -p.y * unit, -p.z * unit};
  // Normals take only the half turn; the shift and the even scaling leave directions alone.
  for (Vec3& n : mesh.normals) n = Vec3{n.x, -n.y, -n.z};
  const Sphere sphere = bounding_sphere(mesh.positions);
  if (!(sphere.radius > 0) || !std::isfinite(sphere.radius)) return false;
  // The sphere was measured after the scaling by unit, so that factor cancels out here.
  const double scale = radius / sphere.radius;
  for (Vec3& p : mesh.positions) {
    p = Vec3{(p.x - sphere.centre.x) * scale, (p.y - sphere.centre.y) * scale, (p.z - sphere.centre.z) * scale};
  }
  return true;
}

}  // namespace import
