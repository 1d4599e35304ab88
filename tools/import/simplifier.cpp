// SPDX-License-Identifier: MIT
#include "tools/import/simplifier.h"

#include <meshoptimizer.h>

#include <algorithm>
#include <array>
#include <cfloat>
#include <vector>

#include "tools/import/crease_lines.h"
#include "tools/import/fold_repair.h"
#include "tools/import/settings.h"
#include "tools/import/smooth_normals.h"

namespace import {
namespace {

using Face = std::array<int32_t, 3>;

// The model as the simplifier takes it: float positions, an index list,
// and each vertex's position as a number (vertices at one place alike).
struct Source {
  std::vector<float> positions;
  std::vector<unsigned> indices;
  std::vector<unsigned> position_of;       // per vertex: 0 ... distinct - 1
  std::vector<unsigned> first_at;          // per position: the first vertex there
  std::vector<float> distinct_positions;   // per position
  std::vector<unsigned> position_indices;  // `indices` by position
  std::vector<mesh_writer::Vec3> points;   // per position, as the mesh has it
  // The first stage's model: the vertices of a position one where no crease
  // line of the model runs through it, and only the vertices still used.
  std::vector<float> crease_positions;
  std::vector<unsigned> crease_indices;
  std::vector<unsigned> crease_vertex;  // its vertex -> the mesh's
};

// One try at a number of indices.
struct Reduction {
  std::vector<unsigned> indices;  // into the mesh's vertices
  float error = 0;
  bool second_stage = false;
  int64_t folds_mended = 0, folds_left = 0;
};

std::vector<unsigned> simplify(const std::vector<unsigned>& indices, const std::vector<float>& positions, size_t target,
                               float bound, float& error) {
  std::vector<unsigned> kept(indices.size());
  const size_t count =
      meshopt_simplify(kept.data(), indices.data(), indices.size(), positions.data(), positions.size() / 3,
                       3 * sizeof(float), target, bound, meshopt_SimplifyLockBorder, &error);
  kept.resize(count);
  return kept;
}

// Edges (by position) with an odd number of faces: one, a border, or three,
// a face hanging from a seam. (Four are two sheets that touch along the
// edge, as where the simplifier pinches a neck down to an edge: closed still.)
int64_t open_edges(const std::vector<Face>& faces) {
  std::vector<uint64_t> edges;
  edges.reserve(3 * faces.size());
  for (const Face& f : faces) {
    for (int k = 0; k < 3; ++k) {
      const uint32_t a = uint32_t(f[size_t(k)]), b = uint32_t(f[size_t((k + 1) % 3)]);
      edges.push_back(a < b ? uint64_t(a) << 32 | b : uint64_t(b) << 32 | a);
    }
  }
  std::sort(edges.begin(), edges.end());
  int64_t open = 0;
  for (size_t i = 0; i < edges.size();) {
    size_t j = i + 1;
    while (j < edges.size() && edges[j] == edges[i]) ++j;
    open += (j - i) % 2 == 1;
    i = j;
  }
  return open;
}

std::vector<Face> faces_by_position(const std::vector<unsigned>& indices, const std::vector<unsigned>& position_of) {
  std::vector<Face> faces(indices.size() / 3);
  for (size_t f = 0; f < faces.size(); ++f) {
    for (int k = 0; k < 3; ++k) faces[f][size_t(k)] = int32_t(position_of[indices[3 * f + size_t(k)]]);
  }
  return faces;
}

// The first stage, then where needed the second, then the folds.
Reduction reduce(const Source& source, size_t target, bool repair_folds) {
  Reduction r;
  // Vertices of one position with different normals stand on a crease,
  // which the simplifier keeps.
  r.indices = simplify(source.crease_indices, source.crease_positions, target, float(kSimplifyError), r.error);
  for (unsigned& index : r.indices) index = source.crease_vertex[index];
  if (r.indices.size() > target) {
    // Each position as one vertex: the creases may move, the topology not.
    // The simplifier takes vertices at one position for a crease whether the
    // faces use them or not, so the positions go in without repeats.
    float error = 0;
    std::vector<unsigned> second = simplify(source.position_indices, source.distinct_positions, target, FLT_MAX, error);
    if (second.size() < r.indices.size()) {
      for (unsigned& index : second) index = source.first_at[index];  // the first vertex stands for its position
      r.indices = std::move(second);
      r.error = error;
      r.second_stage = true;
    }
  }
  // Folds taken away, on the positions alone.
  if (!repair_folds) return r;
  std::vector<Face> faces = faces_by_position(r.indices, source.position_of);
  const int64_t folds = count_folds(faces, source.points);
  if (folds > 0) {
    r.folds_left = mend_folds(faces, source.points);
    r.folds_mended = folds - r.folds_left;
    r.indices.resize(3 * faces.size());
    for (size_t f = 0; f < faces.size(); ++f) {
      for (int k = 0; k < 3; ++k) r.indices[3 * f + size_t(k)] = source.first_at[size_t(faces[f][size_t(k)])];
    }
  }
  return r;
}

}  // namespace

Simplification simplify_mesh(mesh_writer::TriangleMesh& mesh, int64_t max_triangles, double smooth_angle,
                             bool keep_normals) {
  Simplification result;
  result.before = result.after = int64_t(mesh.faces.size());
  if (result.before <= max_triangles) return result;
  const size_t vertices = mesh.positions.size();
  Source source;
  source.positions.resize(3 * vertices);
  for (size_t i = 0; i < vertices; ++i) {
    source.positions[3 * i] = float(mesh.positions[i].x);
    source.positions[3 * i + 1] = float(mesh.positions[i].y);
    source.positions[3 * i + 2] = float(mesh.positions[i].z);
  }
  source.indices.resize(3 * mesh.faces.size());
  for (size_t f = 0; f < mesh.faces.size(); ++f) {
    for (int k = 0; k < 3; ++k) source.indices[3 * f + size_t(k)] = unsigned(mesh.faces[f][size_t(k)]);
  }
  source.position_of.resize(vertices);
  const size_t distinct = meshopt_generateVertexRemap(source.position_of.data(), nullptr, vertices,
                                                      source.positions.data(), vertices, 3 * sizeof(float));
  source.first_at.assign(distinct, ~0u);
  for (size_t i = vertices; i-- > 0;) source.first_at[source.position_of[i]] = unsigned(i);
  source.distinct_positions.resize(3 * distinct);
  meshopt_remapVertexBuffer(source.distinct_positions.data(), source.positions.data(), vertices, 3 * sizeof(float),
                            source.position_of.data());
  source.position_indices.resize(source.indices.size());
  meshopt_remapIndexBuffer(source.position_indices.data(), source.indices.data(), source.indices.size(),
                           source.position_of.data());
  // Creases that are noise let go for the first stage; the simplifier takes
  // vertices at one position for a crease whether the faces use them or not,
  // so only the vertices still used go in.
  const std::vector<unsigned> stand_in = vertices_off_short_creases(source.indices, source.position_of, source.first_at,
                                                                    min_crease_edges(mesh.faces.size()));
  std::vector<unsigned> crease_id(vertices, ~0u);
  source.crease_indices.resize(source.indices.size());
  for (size_t i = 0; i < source.indices.size(); ++i) {
    const unsigned v = stand_in[source.indices[i]];
    if (crease_id[v] == ~0u) {
      crease_id[v] = unsigned(source.crease_vertex.size());
      source.crease_vertex.push_back(v);
      source.crease_positions.insert(source.crease_positions.end(), &source.positions[3 * v],
                                     &source.positions[3 * v] + 3);
    }
    source.crease_indices[i] = crease_id[v];
  }
  source.points.resize(distinct);
  for (size_t p = 0; p < distinct; ++p) source.points[p] = mesh.positions[source.first_at[p]];

  // Whole: no edge left open that was not open before (a closed surface
  // stays closed, a tetrahedron at the least), and something left. Where
  // the simplifier tore the surface at the count asked for, a few counts a
  // little lower are tried (its results do not grow with the count), then
  // ever higher ones.
  const std::vector<Face> whole_model = faces_by_position(source.indices, source.position_of);
  const int64_t open_before = open_edges(whole_model);
  // A model whose faces come in back-to-back pairs (made double-sided) is
  // all pockets and folds by that measure: left as the simplifier leaves it.
  const bool repair_folds = count_pockets(whole_model) == 0;
  const size_t all = source.indices.size(), target = 3 * size_t(max_triangles);
  std::vector<size_t> counts;
  for (const size_t share : {20, 19, 18, 16}) counts.push_back(std::max<size_t>(3, target * share / 20 / 3 * 3));
  for (size_t asked = target, tries = 0; asked < all; ++tries) {
    asked = std::min(all, std::max(asked + 3, tries < 6 ? asked / 12 * 15 : 2 * asked));
    counts.push_back(asked);
  }
  Reduction run{source.indices};  // nothing that holds: the model as it was
  std::vector<size_t> tried;
  for (const size_t asked : counts) {
    if (std::find(tried.begin(), tried.end(), asked) != tried.end()) continue;
    tried.push_back(asked);
    Reduction reduced = reduce(source, asked, repair_folds);
    const std::vector<Face> faces = faces_by_position(reduced.indices, source.position_of);
    if (faces.size() >= (open_before == 0 ? 4u : 1u) && open_edges(faces) <= open_before) {
      run = std::move(reduced);
      break;
    }
  }
  result.error = run.error;
  result.creases_let_go = run.second_stage && distinct < vertices;
  result.folds_mended = run.folds_mended;
  result.folds_left = run.folds_left;
  result.target_met = run.indices.size() <= target;

  // The vertices still used, in the order the faces first use them.
  std::vector<unsigned> remap(vertices);
  const size_t used = meshopt_optimizeVertexFetchRemap(remap.data(), run.indices.data(), run.indices.size(), vertices);
  mesh_writer::TriangleMesh simplified;
  simplified.positions.resize(used);
  simplified.normals.resize(used);
  for (size_t i = 0; i < vertices; ++i) {
    if (remap[i] == ~0u) continue;
    simplified.positions[remap[i]] = mesh.positions[i];
    simplified.normals[remap[i]] = mesh.normals[i];
  }
  simplified.faces.resize(run.indices.size() / 3);
  for (size_t f = 0; f < simplified.faces.size(); ++f) {
    for (int k = 0; k < 3; ++k) simplified.faces[f][size_t(k)] = int32_t(remap[run.indices[3 * f + size_t(k)]]);
  }
  result.normals_made_again = refit_normals(simplified, smooth_angle, keep_normals ? kNormalFitAngle : -1.0);
  // Where noise still meets at sharp angles, its creases go from the normals too.
  smooth_short_creases(simplified, min_crease_edges(simplified.faces.size()));
  mesh = std::move(simplified);
  result.after = int64_t(mesh.faces.size());
  return result;
}

int64_t simplify_mesh(mesh_writer::TriangleMesh& mesh, int64_t max_triangles) {
  const Simplification done = simplify_mesh(mesh, max_triangles, kDefaultSmoothAngle, true);
  return done.before - done.after;
}

}  // namespace import
