// SPDX-License-Identifier: MIT
#include "tools/import/fold_repair.h"

#include <algorithm>
#include <cmath>
#include <iterator>
#include <utility>

namespace import {
namespace {

using mesh_writer::Vec3;
using Face = std::array<int32_t, 3>;

Vec3 normal_of(const Face& f, const std::vector<Vec3>& p) {
  return cross(p[size_t(f[1])] - p[size_t(f[0])], p[size_t(f[2])] - p[size_t(f[0])]);
}

uint64_t edge_key(int32_t a, int32_t b) {
  return a < b ? uint64_t(uint32_t(a)) << 32 | uint32_t(b) : uint64_t(uint32_t(b)) << 32 | uint32_t(a);
}

// Each face's neighbours across its three edges (-1 where an edge has not
// exactly two faces), and whether each position is on such an edge.
struct Neighbours {
  std::vector<std::array<int32_t, 3>> across;
  std::vector<uint8_t> on_border;
};

Neighbours find_neighbours(const std::vector<Face>& faces, size_t positions) {
  struct Use {
    uint64_t key;
    int32_t face, edge;
  };
  std::vector<Use> uses;
  uses.reserve(3 * faces.size());
  for (size_t f = 0; f < faces.size(); ++f) {
    for (int k = 0; k < 3; ++k) uses.push_back({edge_key(faces[f][k], faces[f][(k + 1) % 3]), int32_t(f), k});
  }
  std::sort(uses.begin(), uses.end(), [](const Use& a, const Use& b) { return a.key < b.key; });
  Neighbours n{std::vector<std::array<int32_t, 3>>(faces.size(), {-1, -1, -1}), std::vector<uint8_t>(positions, 0)};
  for (size_t i = 0; i < uses.size();) {
    size_t j = i + 1;
    while (j < uses.size() && uses[j].key == uses[i].key) ++j;
    if (j - i == 2) {
      n.across[size_t(uses[i].face)][size_t(uses[i].edge)] = uses[i + 1].face;
      n.across[size_t(uses[i + 1].face)][size_t(uses[i + 1].edge)] = uses[i].face;
    } else {
      n.on_border[size_t(uses[i].key >> 32)] = n.on_border[size_t(uses[i].key & 0xFFFFFFFFu)] = 1;
    }
    i = j;
  }
  return n;
}

std::vector<uint8_t> find_folds(const std::vector<Face>& faces, const std::vector<Vec3>& positions,
                                const Neighbours& neighbours) {
  std::vector<Vec3> normals(faces.size());
  for (size_t f = 0; f < faces.size(); ++f) normals[f] = normal_of(faces[f], positions);
  std::vector<uint8_t> folded(faces.size(), 0);
  for (size_t f = 0; f < faces.size(); ++f) {
    Vec3 around = normals[f];  // with itself: the faces of a tetrahedron sum to none
    for (int32_t g : neighbours.across[f]) {
      if (g >= 0) around = around + normals[size_t(g)];
    }
    folded[f] = dot(normals[f], around) < 0;
  }
  return folded;
}

// Marks pairs of faces on the same three corners, wound opposite ways: a
// flattened pocket, a fin with nothing inside, that the simplifier can
// leave where it pinched the surface. Returns how many it marked.
int64_t mark_pockets(const std::vector<Face>& faces, std::vector<uint8_t>& pocket) {
  std::vector<std::pair<std::array<int32_t, 3>, uint32_t>> keyed(faces.size());
  for (size_t f = 0; f < faces.size(); ++f) {
    std::array<int32_t, 3> key = faces[f];
    std::sort(key.begin(), key.end());
    keyed[f] = {key, uint32_t(f)};
  }
  std::sort(keyed.begin(), keyed.end());
  pocket.assign(faces.size(), 0);
  int64_t marked = 0;
  for (size_t i = 0; i < keyed.size();) {
    size_t j = i + 1;
    while (j < keyed.size() && keyed[j].first == keyed[i].first) ++j;
    if (j - i == 2) {
      const Face& a = faces[keyed[i].second];
      const Face& b = faces[keyed[i + 1].second];
      // Opposite ways: b is a reversed, from any corner.
      const bool opposite =
          (b[0] == a[0] && b[1] == a[2]) || (b[0] == a[1] && b[1] == a[0]) || (b[0] == a[2] && b[1] == a[1]);
      if (opposite) {
        pocket[keyed[i].second] = pocket[keyed[i + 1].second] = 1;
        marked += 2;
      }
    }
    i = j;
  }
  return marked;
}

// Takes the pockets away while more than a tetrahedron's faces are left.
void remove_pockets(std::vector<Face>& faces) {
  std::vector<uint8_t> pocket;
  const int64_t marked = mark_pockets(faces, pocket);
  if (marked == 0 || int64_t(faces.size()) - marked < 4) return;
  size_t out = 0;
  for (size_t f = 0; f < faces.size(); ++f) {
    if (!pocket[f]) faces[out++] = faces[f];
  }
  faces.resize(out);
}

// One round of mending: the faces as the round found them (neighbours,
// folds, the faces at each position), what it has taken away (dead) and
// the positions whose faces it changed (touched), which it leaves alone
// for the rest of the round.
class MendingRound {
 public:
  MendingRound(std::vector<Face>& faces, const std::vector<Vec3>& positions)
      : faces_(faces),
        positions_(positions),
        neighbours_(find_neighbours(faces, positions.size())),
        folded_(find_folds(faces, positions, neighbours_)),
        at_(positions.size()),
        dead_(faces.size(), 0),
        touched_(positions.size(), 0),
        alive_(faces.size()) {
    for (size_t f = 0; f < faces.size(); ++f) {
      for (int32_t v : faces[f]) at_[size_t(v)].push_back(int32_t(f));
    }
  }

  // Mends each fold that no change of this round has touched yet: an edge
  // turned, else a corner collapsed.
  void mend_every_fold() {
    for (size_t f = 0; f < faces_.size(); ++f) {
      if (!folded_[f] || dead_[f]) continue;
      const Face face = faces_[f];
      if (touched_[size_t(face[0])] || touched_[size_t(face[1])] || touched_[size_t(face[2])]) continue;
      if (flip(f, 0) || flip(f, 1) || flip(f, 2)) continue;
      for (const auto& [length, edge] : collapses_to_try(face)) {
        if (collapse(edge.first, edge.second)) break;
      }
    }
  }

  // Whether the round changed anything.
  bool changed() const { return std::find(touched_.begin(), touched_.end(), uint8_t(1)) != touched_.end(); }

  // The faces it left.
  std::vector<Face> faces_left() const {
    std::vector<Face> kept;
    kept.reserve(alive_);
    for (size_t f = 0; f < faces_.size(); ++f) {
      if (!dead_[f]) kept.push_back(faces_[f]);
    }
    return kept;
  }

 private:
  // Which way the surface about `corners` faces, its folds (and the faces
  // taken away) left out.
  template <typename Corners>
  Vec3 facing_about(const Corners& corners) const {
    Vec3 facing{0, 0, 0};
    for (int32_t v : corners) {
      for (int32_t h : at_[size_t(v)]) {
        if (!folded_[size_t(h)] && !dead_[size_t(h)]) facing = facing + normal_of(faces_[size_t(h)], positions_);
      }
    }
    return facing;
  }

  // The positions that share a face with `v`, sorted.
  std::vector<int32_t> ring(int32_t v) const {
    std::vector<int32_t> r;
    for (int32_t f : at_[size_t(v)]) {
      for (int32_t w : faces_[size_t(f)]) {
        if (w != v) r.push_back(w);
      }
    }
    std::sort(r.begin(), r.end());
    r.erase(std::unique(r.begin(), r.end()), r.end());
    return r;
  }

  // The edges from a corner of `face` to its neighbours, shortest first, as
  // (squared length, (keep, drop)): an edge of its own takes the fold away,
  // another may turn it back.
  std::vector<std::pair<double, std::pair<int32_t, int32_t>>> collapses_to_try(const Face& face) const {
    std::vector<std::pair<double, std::pair<int32_t, int32_t>>> tries;
    for (int32_t v : face) {
      for (int32_t g : at_[size_t(v)]) {
        for (int32_t w : faces_[size_t(g)]) {
          if (w == v) continue;
          const Vec3 d = positions_[size_t(w)] - positions_[size_t(v)];
          tries.push_back({dot(d, d), {w, v}});
        }
      }
    }
    std::sort(tries.begin(), tries.end());
    tries.erase(std::unique(tries.begin(), tries.end()), tries.end());
    return tries;
  }

  // Collapses `drop` into `keep` if that is safe; true when done.
  bool collapse(int32_t keep, int32_t drop) {
    // A vertex touched this round has faces that `at_` no longer lists.
    if (neighbours_.on_border[size_t(drop)] || touched_[size_t(keep)] || alive_ <= 4 + 2) return false;
    std::vector<int32_t> shared, others;
    for (int32_t f : at_[size_t(drop)]) {
      const Face& face = faces_[size_t(f)];
      (std::find(face.begin(), face.end(), keep) != face.end() ? shared : others).push_back(f);
    }
    if (shared.size() != 2) return false;
    // The corners across the edge, and the link condition.
    std::vector<int32_t> across;
    for (int32_t f : shared) {
      for (int32_t v : faces_[size_t(f)]) {
        if (v != keep && v != drop) across.push_back(v);
      }
    }
    if (across.size() != 2 || across[0] == across[1]) return false;
    const std::vector<int32_t> a = ring(keep), b = ring(drop);
    std::vector<int32_t> common;
    std::set_intersection(a.begin(), a.end(), b.begin(), b.end(), std::back_inserter(common));
    std::sort(across.begin(), across.end());
    if (common != across) return false;
    Vec3 facing{0, 0, 0};
    for (int32_t v : {keep, drop}) {
      for (int32_t f : at_[size_t(v)]) {
        if (!folded_[size_t(f)]) facing = facing + normal_of(faces_[size_t(f)], positions_);
      }
    }
    for (int32_t f : others) {
      Face moved = faces_[size_t(f)];
      std::replace(moved.begin(), moved.end(), drop, keep);
      const Vec3 n = normal_of(moved, positions_);
      if (!(dot(n, facing) > 0)) return false;
      if (!folded_[size_t(f)] && !(dot(n, normal_of(faces_[size_t(f)], positions_)) > 0)) return false;
    }
    for (int32_t f : shared) dead_[size_t(f)] = 1;
    alive_ -= 2;
    for (int32_t f : others) std::replace(faces_[size_t(f)].begin(), faces_[size_t(f)].end(), drop, keep);
    for (int32_t v : a) touched_[size_t(v)] = 1;
    for (int32_t v : b) touched_[size_t(v)] = 1;
    touched_[size_t(keep)] = touched_[size_t(drop)] = 1;
    return true;
  }

  // Turns the edge of face f from corner k to the next the other way round
  // (the other diagonal of f and the face across), if that leaves both
  // facing as the surface about them does; true when done. No vertex
  // moves, so this mends folds along a border too.
  bool flip(size_t f, int k) {
    const int32_t g = neighbours_.across[f][size_t(k)];
    if (g < 0 || dead_[size_t(g)]) return false;
    const Face& ff = faces_[f];
    const int32_t a = ff[size_t(k)], b = ff[size_t((k + 1) % 3)], c = ff[size_t((k + 2) % 3)];
    int32_t d = -1;
    for (int32_t w : faces_[size_t(g)]) {
      if (w != a && w != b) d = w;
    }
    if (d < 0 || d == c || touched_[size_t(d)]) return false;
    for (int32_t h : at_[size_t(c)]) {  // the edge c-d must not be there already
      const Face& fh = faces_[size_t(h)];
      if (!dead_[size_t(h)] && std::find(fh.begin(), fh.end(), d) != fh.end()) return false;
    }
    const Vec3 facing = facing_about(std::array<int32_t, 4>{a, b, c, d});
    const Face one{a, d, c}, other{d, b, c};
    if (!(dot(normal_of(one, positions_), facing) > 0) || !(dot(normal_of(other, positions_), facing) > 0)) {
      return false;
    }
    faces_[f] = one;
    faces_[size_t(g)] = other;
    for (int32_t v : {a, b, c, d}) touched_[size_t(v)] = 1;
    return true;
  }

  std::vector<Face>& faces_;
  const std::vector<Vec3>& positions_;
  const Neighbours neighbours_;
  const std::vector<uint8_t> folded_;
  std::vector<std::vector<int32_t>> at_;  // the faces at each position
  std::vector<uint8_t> dead_, touched_;
  size_t alive_;
};

}  // namespace

int64_t count_pockets(const std::vector<Face>& faces) {
  std::vector<uint8_t> pocket;
  return mark_pockets(faces, pocket);
}

int64_t count_folds(const std::vector<Face>& faces, const std::vector<Vec3>& positions) {
  std::vector<uint8_t> pocket;
  const int64_t pockets = mark_pockets(faces, pocket);
  const std::vector<uint8_t> folded = find_folds(faces, positions, find_neighbours(faces, positions.size()));
  int64_t folds = 0;
  for (size_t f = 0; f < faces.size(); ++f) folds += folded[f] && !pocket[f];
  return pockets + folds;
}

int64_t mend_folds(std::vector<Face>& faces, const std::vector<Vec3>& positions) {
  remove_pockets(faces);
  int64_t left = count_folds(faces, positions);
  for (int round = 0; round < 32 && left > 0 && faces.size() > 4; ++round) {
    MendingRound mending(faces, positions);
    mending.mend_every_fold();
    if (!mending.changed()) break;  // nothing more could be done
    faces = mending.faces_left();
    remove_pockets(faces);
    left = count_folds(faces, positions);
  }
  return left;
}

}  // namespace import
