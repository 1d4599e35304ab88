// SPDX-License-Identifier: MIT
#pragma once
// Fewer triangles for a model too fine for its purpose, through meshoptimizer,
// the surface kept whole.

#include <cstdint>

#include "tools/mesh_writer/triangle_mesh.h"

namespace import {

// What simplify_mesh did.
struct Simplification {
  int64_t before = 0, after = 0;   // triangles
  double error = 0;                // the simplifier's deviation, a fraction of the model's extent
  bool creases_let_go = false;     // the second stage was needed, and the model has creases
  bool target_met = true;          // false: `after` is the fewest it could keep the surface whole with
  int64_t normals_made_again = 0;  // vertices whose normals no longer fitted the faces
  int64_t folds_mended = 0;        // faces turned over against the faces about them, mended
  int64_t folds_left = 0;          // such faces that could not be taken away
};

// Collapses edges until at most `max_triangles` (>= 1) are left. Every
// stage keeps the borders where they are and the topology as it is (a
// closed surface stays closed, no face turns over at a collapse), and never
// clusters vertices regardless of shape. The first stage keeps the creases
// (where a position has more than one normal) that run as lines of some
// length (crease_lines.h: shorter ones are noise) and deviates by at most
// kSimplifyError; where that is not enough, the second starts again from
// the whole model with the vertices of each position as one, at whatever
// error the target takes. Folds left (see fold_repair.h) are mended, unless
// the model has faces in back-to-back pairs to begin with. A result that
// opens the surface is tried again at a few lower counts, then at higher
// ones up to the whole model: the first that holds is kept.
// Then each vertex keeps its normal where it still fits the faces around it
// (`keep_normals`: the file's normals; else none is kept), and elsewhere
// gets one made as make_smooth_normals makes them with `smooth_angle`; the
// short creases those make (noise again) are smoothed over. Unused vertices
// are dropped. Nothing changes when the model has no more
// than `max_triangles`.
Simplification simplify_mesh(mesh_writer::TriangleMesh& mesh, int64_t max_triangles, double smooth_angle,
                             bool keep_normals);

// The same with the default smooth angle, the normals kept where they fit.
// Returns how many triangles went.
int64_t simplify_mesh(mesh_writer::TriangleMesh& mesh, int64_t max_triangles);

}  // namespace import
