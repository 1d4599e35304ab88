// SPDX-License-Identifier: MIT
#include "tools/import/orientation.h"

#include <algorithm>
#include <cmath>
#include <utility>
#include <vector>

#include "tools/import/vertex_welding.h"

namespace import {
namespace {

using mesh_writer::TriangleMesh;
using mesh_writer::Vec3;

// (b - a) x (c - a) of face f: twice its area, pointing to its front.
Vec3 face_normal(const TriangleMesh& mesh, const std::array<int32_t, 3>& f) {
  const Vec3 a = mesh.positions[size_t(f[0])];
  return cross(mesh.positions[size_t(f[1])] - a, mesh.positions[size_t(f[2])] - a);
}

constexpr uint32_t kNoFace = UINT32_MAX;

// For each face's three edges (corner k to corner k+1), the face across the
// edge when exactly two faces share it, and whether that face runs the edge
// the same way (a disagreement in winding).
struct Adjacency {
  std::vector<uint32_t> across;   // 3 per face; kNoFace on a border or a shared-by-many edge
  std::vector<uint8_t> same_way;  // 3 per face
};

Adjacency find_adjacency(const TriangleMesh& mesh, const std::vector<uint32_t>& id) {
  const size_t faces = mesh.faces.size();
  struct EdgeUse {
    uint64_t key;      // the two position numbers, smaller first
    uint32_t corner;   // face * 3 + edge
    uint32_t forward;  // 1 when the face runs from the smaller number to the larger
  };
  std::vector<EdgeUse> uses;
  uses.reserve(3 * faces);
  for (size_t f = 0; f < faces; ++f) {
    const auto& face = mesh.faces[f];
    for (int k = 0; k < 3; ++k) {
      const uint32_t from = id[size_t(face[k])], to = id[size_t(face[(k + 1) % 3])];
      if (from == to) continue;  // a collapsed edge joins nothing
      const uint64_t key = from < to ? uint64_t(from) << 32 | to : uint64_t(to) << 32 | from;
      uses.push_back({key, uint32_t(3 * f + size_t(k)), from < to ? 1u : 0u});
    }
  }
  std::sort(uses.begin(), uses.end(), [](const EdgeUse& a, const EdgeUse& b) { return a.key < b.key; });
  Adjacency adjacency{std::vector<uint32_t>(3 * faces, kNoFace), std::vector<uint8_t>(3 * faces, 0)};
  for (size_t i = 0; i < uses.size();) {
    size_t j = i + 1;
    while (j < uses.size() && uses[j].key == uses[i].key) ++j;
    if (j - i == 2 && uses[i].corner / 3 != uses[i + 1].corner / 3) {
      const EdgeUse& a = uses[i];
      const EdgeUse& b = uses[i + 1];
      adjacency.across[a.corner] = b.corner / 3;
      adjacency.across[b.corner] = a.corner / 3;
      adjacency.same_way[a.corner] = adjacency.same_way[b.corner] = a.forward == b.forward;
    }
    i = j;
  }
  return adjacency;
}

}  // namespace

OrientationCounts orient_pieces(TriangleMesh& mesh, const std::vector<uint32_t>& id,
                                std::vector<uint8_t>* disagreeing) {
  OrientationCounts counts;
  const size_t faces = mesh.faces.size();
  if (disagreeing) disagreeing->assign(faces, 0);
  if (faces == 0) return counts;
  const bool has_normals = mesh.normals.size() == mesh.positions.size();
  const Adjacency adjacency = find_adjacency(mesh, id);

  // Each piece is walked from its first face: turn[f] says whether face f
  // must be reversed to agree with that face. A closed piece has no edge
  // without exactly one face across.
  std::vector<uint8_t> turn(faces, 0), seen(faces, 0);
  std::vector<uint32_t> piece, stack, piece_of(faces);
  uint32_t pieces = 0;
  for (size_t start = 0; start < faces; ++start) {
    if (seen[start]) continue;
    piece.clear();
    stack.assign(1, uint32_t(start));
    seen[start] = 1;
    bool closed = true;
    while (!stack.empty()) {
      const uint32_t f = stack.back();
      stack.pop_back();
      piece.push_back(f);
      piece_of[f] = pieces;
      for (int k = 0; k < 3; ++k) {
        const uint32_t g = adjacency.across[3 * size_t(f) + size_t(k)];
        if (g == kNoFace) {
          closed = false;
          continue;
        }
        if (seen[g]) continue;  // a disagreement here means the piece has one side only
        seen[g] = 1;
        turn[g] = turn[f] ^ adjacency.same_way[3 * size_t(f) + size_t(k)];
        stack.push_back(g);
      }
    }

    // Which way the whole piece should go: positive when it stays as the walk left it.
    double vote = 0;
    const Vec3 origin = mesh.positions[size_t(mesh.faces[piece[0]][0])];
    for (uint32_t f : piece) {
      const auto& face = mesh.faces[f];
      const double sign = turn[f] ? -1.0 : 1.0;
      if (closed) {
        // Six times the signed volume of the tetrahedron from the origin.
        const Vec3 a = mesh.positions[size_t(face[0])] - origin;
        const Vec3 b = mesh.positions[size_t(face[1])] - origin;
        const Vec3 c = mesh.positions[size_t(face[2])] - origin;
        vote += sign * dot(a, cross(b, c));
      } else if (has_normals) {
        const Vec3 n = mesh.normals[size_t(face[0])] + mesh.normals[size_t(face[1])] + mesh.normals[size_t(face[2])];
        vote += sign * dot(face_normal(mesh, face), n) / std::max(length(n), 1e-300);
      } else {
        vote += sign * length(face_normal(mesh, face));
      }
    }
    const uint8_t flip_piece = vote < 0;
    for (uint32_t f : piece) turn[f] ^= flip_piece;
    ++pieces;
  }

  for (size_t f = 0; f < faces; ++f) {
    auto& face = mesh.faces[f];
    if (turn[f]) {
      std::swap(face[1], face[2]);
      ++counts.faces_turned;
    }
  }
  if (!has_normals) return counts;

  // Which way each piece's normals point, by the faces' areas: a piece whose
  // normals point inward as a whole has them all reversed.
  auto agreement = [&](const std::array<int32_t, 3>& face) {
    const Vec3 n = mesh.normals[size_t(face[0])] + mesh.normals[size_t(face[1])] + mesh.normals[size_t(face[2])];
    return dot(face_normal(mesh, face), n) / std::max(length(n), 1e-300);
  };
  std::vector<double> normal_vote(pieces, 0.0);
  for (size_t f = 0; f < faces; ++f) normal_vote[piece_of[f]] += agreement(mesh.faces[f]);
  for (size_t f = 0; f < faces; ++f) {
    const auto& face = mesh.faces[f];
    if (normal_vote[piece_of[f]] < 0) {
      for (int k = 0; k < 3; ++k) {
        Vec3& n = mesh.normals[size_t(face[k])];
        n = Vec3{-n.x, -n.y, -n.z};
      }
      ++counts.normals_turned;
    }
    if (agreement(face) < 0) {
      ++counts.normals_disagreeing;
      if (disagreeing) (*disagreeing)[f] = 1;
    }
  }
  return counts;
}

int64_t wind_faces_to_normals(TriangleMesh& mesh) {
  int64_t turned = 0;
  for (auto& face : mesh.faces) {
    const Vec3 n = mesh.normals[size_t(face[0])] + mesh.normals[size_t(face[1])] + mesh.normals[size_t(face[2])];
    if (dot(face_normal(mesh, face), n) < 0) {
      std::swap(face[1], face[2]);
      ++turned;
    }
  }
  return turned;
}

int64_t count_border_edges(const TriangleMesh& mesh) {
  const std::vector<uint32_t> id = weld_positions(mesh.positions);
  std::vector<uint64_t> edges;
  edges.reserve(3 * mesh.faces.size());
  for (const auto& face : mesh.faces) {
    for (int k = 0; k < 3; ++k) {
      const uint32_t from = id[size_t(face[k])], to = id[size_t(face[(k + 1) % 3])];
      if (from != to) edges.push_back(from < to ? uint64_t(from) << 32 | to : uint64_t(to) << 32 | from);
    }
  }
  std::sort(edges.begin(), edges.end());
  int64_t borders = 0;
  for (size_t i = 0; i < edges.size();) {
    size_t j = i + 1;
    while (j < edges.size() && edges[j] == edges[i]) ++j;
    borders += j - i == 1;
    i = j;
  }
  return borders;
}

void add_back_faces(TriangleMesh& mesh) {
  const size_t vertices = mesh.positions.size(), faces = mesh.faces.size();
  mesh.positions.reserve(2 * vertices);
  mesh.normals.reserve(2 * vertices);
  mesh.faces.reserve(2 * faces);
  for (size_t i = 0; i < vertices; ++i) {
    mesh.positions.push_back(mesh.positions[i]);
    const Vec3 n = mesh.normals[i];
    mesh.normals.push_back(Vec3{-n.x, -n.y, -n.z});
  }
  const int32_t offset = int32_t(vertices);
  for (size_t f = 0; f < faces; ++f) {
    const auto face = mesh.faces[f];
    mesh.faces.push_back({face[0] + offset, face[2] + offset, face[1] + offset});
  }
}

}  // namespace import
