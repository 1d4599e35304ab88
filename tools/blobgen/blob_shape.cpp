// SPDX-License-Identifier: MIT
#include "tools/blobgen/blob_shape.h"

#include <algorithm>
#include <cmath>

namespace blobgen {
namespace {

constexpr int kBumpCount = 8;
// Amplitudes lie in [kLowestAmplitude, kHighestAmplitude] as a fraction of the
// base radius; kBumpCount * -kLowestAmplitude < 1 keeps every radius positive,
// so the surface stays star-shaped around the origin.
constexpr double kLowestAmplitude = -0.10;
constexpr double kHighestAmplitude = 0.30;
// Each bump covers the cap d . centre > edge; edge is drawn from this range
// (angular radii from about 72 degrees down to 32).
constexpr double kWidestEdge = 0.30;
constexpr double kNarrowestEdge = 0.85;

using mesh_writer::cross;
using mesh_writer::dot;
using mesh_writer::normalised;

// SplitMix64: a small generator whose sequence is fixed by its seed on every platform.
struct Random {
  uint64_t state;
  uint64_t next() {
    uint64_t z = (state += 0x9E3779B97F4A7C15ull);
    z = (z ^ (z >> 30)) * 0xBF58476D1CE4E5B9ull;
    z = (z ^ (z >> 27)) * 0x94D049BB133111EBull;
    return z ^ (z >> 31);
  }
  // Uniform in [0, 1), 53 bits.
  double unit() { return double(next() >> 11) * 0x1.0p-53; }
  double between(double low, double high) { return low + (high - low) * unit(); }
  // Uniform direction, by rejection from the cube (no trigonometry, so no
  // dependence on the maths library's rounding).
  Vec3 direction() {
    for (;;) {
      Vec3 v{between(-1, 1), between(-1, 1), between(-1, 1)};
      double length2 = dot(v, v);
      if (length2 > 1e-4 && length2 <= 1.0) return normalised(v);
    }
  }
};

// A raised (or lowered) cap: amplitude * s^3 with s = (d . centre - edge) / (1 - edge)
// inside the cap, 0 outside. s^3 meets the flat surround with matching slope and
// curvature, so the surface and its normals stay smooth across the cap's rim.
struct Bump {
  Vec3 centre;
  double amplitude;
  double edge;
};

std::array<Bump, kBumpCount> make_bumps(uint64_t seed) {
  Random random{seed};
  std::array<Bump, kBumpCount> bumps{};
  for (Bump& bump : bumps) {
    bump.centre = random.direction();
    bump.amplitude = random.between(kLowestAmplitude, kHighestAmplitude);
    bump.edge = random.between(kWidestEdge, kNarrowestEdge);
  }
  return bumps;
}

// The radius in direction d (unit) and its gradient, taking the bump sum as a
// function of the point d in space.
struct RadiusSample {
  double radius;
  Vec3 gradient;
};

RadiusSample sample_radius(const std::array<Bump, kBumpCount>& bumps, Vec3 d) {
  RadiusSample sample{1.0, {0, 0, 0}};
  for (const Bump& bump : bumps) {
    double s = (dot(d, bump.centre) - bump.edge) / (1.0 - bump.edge);
    if (s <= 0) continue;
    sample.radius += bump.amplitude * s * s * s;
    sample.gradient = sample.gradient + (bump.amplitude * 3.0 * s * s / (1.0 - bump.edge)) * bump.centre;
  }
  return sample;
}

// Outward unit normal of the surface p = r(d) d at direction d: the gradient of
// |x| - r(x / |x|) there, which is proportional to r d - (the part of the
// radius gradient tangent to the sphere).
Vec3 surface_normal(const RadiusSample& sample, Vec3 d) {
  Vec3 tangential = sample.gradient - dot(sample.gradient, d) * d;
  return normalised(sample.radius * d - tangential);
}

// The regular icosahedron with its faces wound outward.
struct Icosahedron {
  std::array<Vec3, 12> vertices;
  std::array<std::array<int, 3>, 20> faces;
};

Icosahedron make_icosahedron() {
  const double phi = (1.0 + std::sqrt(5.0)) / 2.0;
  Icosahedron ico{{{{-1, phi, 0},
                    {1, phi, 0},
                    {-1, -phi, 0},
                    {1, -phi, 0},
                    {0, -1, phi},
                    {0, 1, phi},
                    {0, -1, -phi},
                    {0, 1, -phi},
                    {phi, 0, -1},
                    {phi, 0, 1},
                    {-phi, 0, -1},
                    {-phi, 0, 1}}},
                  {{{0, 11, 5},  {0, 5, 1},  {0, 1, 7},  {0, 7, 10}, {0, 10, 11}, {1, 5, 9}, {5, 11, 4},
                    {11, 10, 2}, {10, 7, 6}, {7, 1, 8},  {3, 9, 4},  {3, 4, 2},   {3, 2, 6}, {3, 6, 8},
                    {3, 8, 9},   {4, 9, 5},  {2, 4, 11}, {6, 2, 10}, {8, 6, 7},   {9, 8, 1}}}};
  for (Vec3& v : ico.vertices) v = normalised(v);
  for (auto& f : ico.faces) {
    Vec3 a = ico.vertices[f[0]], b = ico.vertices[f[1]], c = ico.vertices[f[2]];
    if (dot(cross(b - a, c - a), a + b + c) < 0) std::swap(f[1], f[2]);
  }
  return ico;
}

// Numbers the points of the geodesic grid so that points shared by faces are
// shared vertices: the 12 corners first, then the inner points of each of the
// 30 edges, then the inner points of each of the 20 faces.
class GridNumbering {
 public:
  GridNumbering(const Icosahedron& ico, int frequency) : ico_(ico), n_(frequency) {
    for (auto& row : edge_of_) row.fill(-1);
    for (const auto& f : ico.faces) {
      for (int k = 0; k < 3; ++k) {
        int p = std::min(f[k], f[(k + 1) % 3]), q = std::max(f[k], f[(k + 1) % 3]);
        if (edge_of_[p][q] < 0) {
          edge_of_[p][q] = int(edges_.size());
          edges_.push_back({p, q});
        }
      }
    }
  }

  int edge_count() const { return int(edges_.size()); }
  const std::array<int, 2>& edge(int e) const { return edges_[e]; }

  // Inner point t (1 <= t < n, counted from the lower-numbered end) of edge e.
  int32_t edge_point(int e, int t) const { return 12 + e * (n_ - 1) + (t - 1); }

  // Inner point (i, j) of face f: i, j >= 1 and i + j <= n - 1.
  int32_t face_point(int f, int i, int j) const {
    int64_t per_face = int64_t(n_ - 1) * (n_ - 2) / 2;
    int64_t row_start = int64_t(i - 1) * (n_ - 1) - int64_t(i - 1) * i / 2;
    return int32_t(12 + 30 * int64_t(n_ - 1) + f * per_face + row_start + (j - 1));
  }

  // The vertex at grid point (i, j) of face f, whose position is
  // ((n - i - j) * a + i * b + j * c) / n for the face's corners a, b, c.
  int32_t point(int f, int i, int j) const {
    const auto& c = ico_.faces[f];
    int weight[3] = {n_ - i - j, i, j};
    int zeros = (weight[0] == 0) + (weight[1] == 0) + (weight[2] == 0);
    if (zeros == 2) return c[weight[0] ? 0 : weight[1] ? 1 : 2];
    if (zeros == 1) {
      int k = weight[0] == 0 ? 1 : 0;  // the two corners with weight
      int l = weight[2] == 0 ? 1 : 2;
      int p = c[k], q = c[l], weight_q = weight[l];
      if (p > q) {
        std::swap(p, q);
        weight_q = weight[k];
      }
      return edge_point(edge_of_[p][q], weight_q);
    }
    return face_point(f, i, j);
  }

 private:
  const Icosahedron& ico_;
  int n_;
  std::array<std::array<int, 12>, 12> edge_of_;
  std::vector<std::array<int, 2>> edges_;
};

}  // namespace

BlobMesh make_blob(const BlobSettings& settings) {
  const int n = settings.frequency;
  const Icosahedron ico = make_icosahedron();
  const GridNumbering grid(ico, n);
  const auto bumps = make_bumps(settings.seed);

  // Directions on the unit sphere, each computed once from one fixed sum.
  std::vector<Vec3> directions(size_t(vertex_count_for(n)));
  for (int v = 0; v < 12; ++v) directions[v] = ico.vertices[v];
  for (int e = 0; e < grid.edge_count(); ++e) {
    Vec3 p = ico.vertices[grid.edge(e)[0]], q = ico.vertices[grid.edge(e)[1]];
    for (int t = 1; t < n; ++t) directions[grid.edge_point(e, t)] = normalised(double(n - t) * p + double(t) * q);
  }
  for (int f = 0; f < 20; ++f) {
    Vec3 a = ico.vertices[ico.faces[f][0]], b = ico.vertices[ico.faces[f][1]], c = ico.vertices[ico.faces[f][2]];
    for (int i = 1; i < n; ++i)
      for (int j = 1; i + j < n; ++j)
        directions[grid.face_point(f, i, j)] = normalised(double(n - i - j) * a + double(i) * b + double(j) * c);
  }

  BlobMesh mesh;
  mesh.positions.resize(directions.size());
  mesh.normals.resize(directions.size());
  double largest = 0;
  for (size_t v = 0; v < directions.size(); ++v) {
    RadiusSample sample = sample_radius(bumps, directions[v]);
    mesh.positions[v] = sample.radius * directions[v];
    mesh.normals[v] = surface_normal(sample, directions[v]);
    largest = std::max(largest, sample.radius);
  }
  // No point of a flat triangle is farther from the origin than its farthest
  // corner, so scaling the farthest vertex to the bounding radius bounds the
  // whole surface.
  const double to_size = kBoundingRadius / largest;
  for (Vec3& p : mesh.positions) p = to_size * p;

  // Each icosahedron face becomes n^2 triangles: n(n+1)/2 pointing like the
  // face, n(n-1)/2 pointing the other way, all wound like the face.
  mesh.faces.reserve(size_t(face_count_for(n)));
  for (int f = 0; f < 20; ++f) {
    for (int i = 0; i < n; ++i) {
      for (int j = 0; i + j < n; ++j) {
        mesh.faces.push_back({grid.point(f, i, j), grid.point(f, i + 1, j), grid.point(f, i, j + 1)});
        if (i + j + 2 <= n)
          mesh.faces.push_back({grid.point(f, i + 1, j), grid.point(f, i + 1, j + 1), grid.point(f, i, j + 1)});
      }
    }
  }
  return mesh;
}

}  // namespace blobgen
