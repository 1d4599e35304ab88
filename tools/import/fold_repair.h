// SPDX-License-Identifier: MIT
#pragma once
// Folds that simplifying can leave in a noisy surface: small faces turned
// over against the faces about them, which the program, drawing only the
// faces that face it, leaves as holes.

#include <array>
#include <cstdint>
#include <vector>

#include "tools/mesh_writer/triangle_mesh.h"

namespace import {

// Faces (of `faces`, over `positions`, each position one vertex) whose
// normal points against the area-weighted sum of its own normal and those
// of the faces across its edges, and faces of pockets (two faces on the same corners,
// wound opposite ways).
int64_t count_folds(const std::vector<std::array<int32_t, 3>>& faces, const std::vector<mesh_writer::Vec3>& positions);

// Faces of pockets alone: a model made double-sided has each face twice.
int64_t count_pockets(const std::vector<std::array<int32_t, 3>>& faces);

// Takes away pairs of faces on the same corners wound opposite ways (a
// flattened pocket the simplifier can leave where it pinches the surface),
// then each fold by turning one of its edges (the other diagonal of it and
// the face across) or, where that does not mend it, by collapsing one of
// its corners into a neighbour, where that keeps the surface as it is
// joined (the two ends' common neighbours are only the corners across the
// edge: a closed surface stays closed), keeps every border vertex in
// place, and turns no face about it over. Round after round while folds
// go. Returns how many folds are left.
int64_t mend_folds(std::vector<std::array<int32_t, 3>>& faces, const std::vector<mesh_writer::Vec3>& positions);

}  // namespace import
