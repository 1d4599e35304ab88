#pragma once
// Each frame's choice of the faces to draw and their painter's order.

#include <cstdint>

#include "mesh/mesh.h"

namespace driver {

// Face indices of this frame's visible faces, far to near.
struct FaceList {
  int32_t* faces;  // heap block of face_count entries, or null
  int32_t count;   // entries in use this frame
};

extern FaceList VisibleFaceList;

// Sort order of two VisibleFaceList entries of mesh::the_mesh: -1 when the
// first face is farther, 0 when the depths are equal, +1 otherwise. A depth
// that is not a number sorts after every number, so the order stays total.
int compare_face_depth(const void* a, const void* b);

// Fills `list` with the faces of `mesh` whose nz is not <= 0, in index order.
// list.faces holds at least mesh.face_count entries.
void select_visible_faces(const mesh::Mesh& mesh, FaceList& list);

// Sorts `list` (faces of mesh::the_mesh) in compare_face_depth's order,
// farthest first; faces of equal depth keep their order in the list. Its
// working space is allocated once, on the first call, for every face; when
// it cannot be had, stable_sort_in_place gives the same order.
void sort_far_to_near(FaceList& list);

// The same order as sort_far_to_near without any working space: a merge
// sort whose merges rotate in place, O(n log^2 n).
void stable_sort_in_place(FaceList& list);

// Draws the faces of `list` (of mesh::the_mesh) in order, prefetching the
// memory that the faces ahead will read (the depth order jumps all over the
// mesh, and large meshes do not fit in the cache).
void draw_in_order(const FaceList& list);

}  // namespace driver
