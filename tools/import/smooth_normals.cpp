// SPDX-License-Identifier: MIT
#include "tools/import/smooth_normals.h"

#include <algorithm>
#include <cmath>
#include <numbers>

#include "tools/import/vertex_welding.h"

namespace import {
namespace {

using mesh_writer::Vec3;

// A length of zero, infinity or NaN gives the zero vector, which the callers test for as "no
// direction".
Vec3 unit_or_zero(Vec3 v) {
  const double length = std::sqrt(dot(v, v));
  return length > 0 && std::isfinite(length) ? (1.0 / length) * v : Vec3{0, 0, 0};
}

// The angle between two edges leaving a corner.
double corner_angle(Vec3 u, Vec3 w) { return std::atan2(std::sqrt(dot(cross(u, w), cross(u, w))), dot(u, w)); }

}  // namespace

void make_smooth_normals(mesh_writer::TriangleMesh& mesh, const std::vector<uint32_t>& position_ids, double max_angle) {
  const size_t faces = mesh.faces.size(), corners = 3 * faces;
  // Unit face normals, and each corner's weight: its angle.
  std::vector<Vec3> face_normal(faces);
  std::vector<double> weight(corners);
  for (size_t f = 0; f < faces; ++f) {
    const auto& face = mesh.faces[f];
    const Vec3 a = mesh.positions[size_t(face[0])], b = mesh.positions[size_t(face[1])],
               c = mesh.positions[size_t(face[2])];
    // A face without area gets a zero normal here, so it adds nothing to any sum below, whatever
    // its weights.
    face_normal[f] = unit_or_zero(cross(b - a, c - a));
    weight[3 * f] = corner_angle(b - a, c - a);
    weight[3 * f + 1] = corner_angle(c - b, a - b);
    weight[3 * f + 2] = corner_angle(a - c, b - c);
  }

  // The corners at each position, side by side (a counting sort by number).
  uint32_t positions = 0;
  for (uint32_t id : position_ids) positions = std::max(positions, id + 1);
  std::vector<uint32_t> start(size_t(positions) + 1, 0), order(corners);
  // Counts go in one slot up, so that the running sum turns them into bounds: positions with 2 and
  // 3 corners give 0, 2, 5, and the corners of p lie from start[p] up to start[p + 1].
  for (size_t k = 0; k < corners; ++k) ++start[position_ids[size_t(mesh.faces[k / 3][k % 3])] + 1];
  for (size_t p = 0; p < positions; ++p) start[p + 1] += start[p];
  // The fill advances a copy, as `start` is still needed to find each position's corners.
  std::vector<uint32_t> next(start.begin(), start.end() - 1);
  for (size_t k = 0; k < corners; ++k) order[next[position_ids[size_t(mesh.faces[k / 3][k % 3])]]++] = uint32_t(k);

  // Past 180 degrees the cosine would rise again (270 gives about 0) and shut faces out, so the
  // limit is not consulted there.
  const bool no_limit = max_angle >= 180;
  const double limit = std::cos(max_angle * std::numbers::pi / 180);
  std::vector<Vec3> normal(corners);
  for (size_t p = 0; p < positions; ++p) {
    const uint32_t* first = order.data() + start[p];
    const uint32_t* last = order.data() + start[p + 1];
    Vec3 all{0, 0, 0};
    for (const uint32_t* d = first; d != last; ++d) all = all + weight[*d] * face_normal[*d / 3];
    for (const uint32_t* c = first; c != last; ++c) {
      const Vec3 own = face_normal[*c / 3];
      Vec3 sum = all;
      if (!no_limit && dot(own, own) > 0) {
        sum = Vec3{0, 0, 0};
        for (const uint32_t* d = first; d != last; ++d) {
          const Vec3 other = face_normal[*d / 3];
          // The corner's own face counts even where rounding puts its dot product with itself just
          // under the limit, as can happen at 0 degrees.
          if (d == c || dot(own, other) >= limit) sum = sum + weight[*d] * other;
        }
      }
      Vec3 n = unit_or_zero(sum);
      // Normals that cancel out leave no sum; the whole position's sum is tried before +z.
      if (dot(n, n) == 0) n = unit_or_zero(all);
      normal[*c] = dot(n, n) > 0 ? n : Vec3{0, 0, 1};
    }
  }
  mesh.normals.resize(mesh.positions.size());
  // Were a vertex shared by several corners, the last one written would win.
  for (size_t k = 0; k < corners; ++k) mesh.normals[size_t(mesh.faces[k / 3][k % 3])] = normal[k];
}

int64_t refit_normals(mesh_writer::TriangleMesh& mesh, double max_angle, double fit_angle) {
  const size_t faces = mesh.faces.size(), vertices = mesh.positions.size();
  // Every corner a vertex of its own, as make_smooth_normals takes them.
  mesh_writer::TriangleMesh corners;
  corners.positions.resize(3 * faces);
  corners.faces.resize(faces);
  for (size_t f = 0; f < faces; ++f) {
    for (int k = 0; k < 3; ++k) {
      corners.positions[3 * f + size_t(k)] = mesh.positions[size_t(mesh.faces[f][k])];
      corners.faces[f][k] = int32_t(3 * f + size_t(k));
    }
  }
  const std::vector<uint32_t> position_ids = weld_positions(corners.positions);
  make_smooth_normals(corners, position_ids, max_angle);

  // No dot product of two unit normals reaches 2, so every vertex in use is refitted.
  const double least = fit_angle < 0 ? 2.0 : std::cos(fit_angle * std::numbers::pi / 180);
  std::vector<uint8_t> refit(vertices, 0);
  for (size_t c = 0; c < 3 * faces; ++c) {
    const size_t v = size_t(mesh.faces[c / 3][c % 3]);
    // One corner that doesn't fit marks the whole vertex; the negated comparison makes a NaN
    // normal count as not fitting.
    refit[v] |= !(dot(mesh.normals[v], corners.normals[c]) >= least);
  }
  int64_t count = 0;
  for (size_t v = 0; v < vertices; ++v) count += refit[v];
  for (size_t c = 0; c < 3 * faces; ++c) {
    const size_t v = size_t(mesh.faces[c / 3][c % 3]);
    // A kept normal goes to all the vertex's corners bit for bit, so the join below makes them one
    // again; a refitted vertex may split.
    if (!refit[v]) corners.normals[c] = mesh.normals[v];
  }
  join_identical_vertices(corners, position_ids);
  mesh = std::move(corners);
  return count;
}

}  // namespace import
