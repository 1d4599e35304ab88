// SPDX-License-Identifier: MIT
#include "tools/import/crease_lines.h"

#include <algorithm>
#include <cmath>
#include <numeric>

#include "tools/import/settings.h"
#include "tools/import/vertex_welding.h"

namespace import {
namespace {

// An edge as one face has it: its positions (lower first) and the face's
// vertices at them.
struct EdgeSide {
  // The lower position fills the upper 32 bits, so sorting by this number brings all faces of one
  // edge together: positions 3 and 7 give 3 << 32 | 7 whichever way a face runs.
  uint64_t positions;
  unsigned low_vertex, high_vertex;
};

// Positions joined into lines, union-find.
class Lines {
 public:
  explicit Lines(size_t positions) : parent_(positions) { std::iota(parent_.begin(), parent_.end(), 0u); }
  // Shortens the path as it climbs, which changes parent_ but no line's root.
  unsigned root(unsigned p) {
    while (parent_[p] != p) p = parent_[p] = parent_[parent_[p]];
    return p;
  }
  void join(unsigned a, unsigned b) {
    a = root(a);
    b = root(b);
    // The smaller root wins, so a parent is never above its child and no loop can form.
    if (a != b) parent_[std::max(a, b)] = std::min(a, b);
  }

 private:
  std::vector<unsigned> parent_;
};

}  // namespace

std::vector<unsigned> vertices_off_short_creases(const std::vector<unsigned>& indices,
                                                 const std::vector<unsigned>& position_of,
                                                 const std::vector<unsigned>& first_at, int64_t min_edges) {
  std::vector<EdgeSide> sides;
  sides.reserve(indices.size());
  for (size_t f = 0; f + 2 < indices.size(); f += 3) {
    for (size_t k = 0; k < 3; ++k) {
      unsigned a = indices[f + k], b = indices[f + (k + 1) % 3];
      // The vertices are swapped along with their positions, so two faces running the edge in
      // opposite directions can be compared end by end.
      if (position_of[a] > position_of[b]) std::swap(a, b);
      sides.push_back({uint64_t(position_of[a]) << 32 | position_of[b], a, b});
    }
  }
  std::sort(sides.begin(), sides.end(), [](const EdgeSide& x, const EdgeSide& y) { return x.positions < y.positions; });

  // Crease edges: two faces, other vertices at either end. Edges with any
  // other number of faces (a border, a seam of three) are left alone.
  Lines lines(first_at.size());
  std::vector<uint64_t> creases;
  for (size_t i = 0; i < sides.size();) {
    size_t j = i + 1;
    while (j < sides.size() && sides[j].positions == sides[i].positions) ++j;
    if (j - i == 2 &&
        (sides[i].low_vertex != sides[i + 1].low_vertex || sides[i].high_vertex != sides[i + 1].high_vertex)) {
      creases.push_back(sides[i].positions);
      lines.join(unsigned(sides[i].positions >> 32), unsigned(sides[i].positions & 0xFFFFFFFFu));
    }
    i = j;
  }
  std::vector<int64_t> edges_in_line(first_at.size(), 0);
  // Counted only after every join, because a later join can change a line's root.
  for (uint64_t crease : creases) ++edges_in_line[lines.root(unsigned(crease >> 32))];

  std::vector<unsigned> stand_in(position_of.size());
  for (size_t v = 0; v < position_of.size(); ++v) {
    const unsigned p = position_of[v];
    // A position on no crease is its own root with a count of 0, so it takes first_at whenever
    // min_edges is at least 1.
    stand_in[v] = edges_in_line[lines.root(p)] >= min_edges ? unsigned(v) : first_at[p];
  }
  return stand_in;
}

int64_t min_crease_edges(size_t faces) {
  // The share is cut to a whole number, and kMinCreaseEdges is the floor for small models.
  return std::max(kMinCreaseEdges, int64_t(kCreaseLineShare * std::sqrt(double(faces))));
}

int64_t smooth_short_creases(mesh_writer::TriangleMesh& mesh, int64_t min_edges) {
  const std::vector<uint32_t> ids = weld_positions(mesh.positions);
  const std::vector<unsigned> position_of(ids.begin(), ids.end());
  unsigned positions = 0;
  for (unsigned p : position_of) positions = std::max(positions, p + 1);
  std::vector<unsigned> first_at(positions, ~0u);
  // Runs backwards so that the lowest-numbered vertex at each position is written last and stays.
  for (size_t v = position_of.size(); v-- > 0;) first_at[position_of[v]] = unsigned(v);
  std::vector<unsigned> indices;
  indices.reserve(3 * mesh.faces.size());
  for (const auto& face : mesh.faces) indices.insert(indices.end(), face.begin(), face.end());
  const std::vector<unsigned> stand_in = vertices_off_short_creases(indices, position_of, first_at, min_edges);

  // Each stand-in's normal: the sum of those it stands for, by their uses.
  std::vector<mesh_writer::Vec3> sums(mesh.positions.size(), mesh_writer::Vec3{0, 0, 0});
  // Goes over face corners, not vertices, so a normal used by five faces counts five times.
  for (unsigned v : indices) {
    const mesh_writer::Vec3& n = mesh.normals[v];
    mesh_writer::Vec3& sum = sums[stand_in[v]];
    sum = mesh_writer::Vec3{sum.x + n.x, sum.y + n.y, sum.z + n.z};
  }
  mesh_writer::TriangleMesh joined;
  std::vector<int32_t> new_id(mesh.positions.size(), -1);
  for (auto& face : mesh.faces) {
    for (int32_t& corner : face) {
      const unsigned v = stand_in[size_t(corner)];
      // Vertices are numbered at their first use by a face, so those no face uses are left out.
      if (new_id[v] < 0) {
        new_id[v] = int32_t(joined.positions.size());
        joined.positions.push_back(mesh.positions[v]);
        const mesh_writer::Vec3 sum = sums[v];
        const double length = std::sqrt(sum.x * sum.x + sum.y * sum.y + sum.z * sum.z);
        // Normals that cancel out (none in practice) keep the stand-in's own.
        joined.normals.push_back(length > 0 ? mesh_writer::Vec3{sum.x / length, sum.y / length, sum.z / length}
                                            : mesh.normals[v]);
      }
      corner = new_id[v];
    }
  }
  // Taken before mesh is replaced; vertices that no face used count as gone too.
  const int64_t gone = int64_t(mesh.positions.size()) - int64_t(joined.positions.size());
  joined.faces = std::move(mesh.faces);
  mesh = std::move(joined);
  return gone;
}

}  // namespace import
