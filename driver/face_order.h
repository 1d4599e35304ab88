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

// Sets aside the working space of order_visible_faces for meshes of up to
// `face_count` faces and up to `workers` workers, once, at start-up; false if
// it cannot be had (order_visible_faces then runs on one thread).
bool reserve_order_space(int32_t face_count, int workers);

// select_visible_faces and then sort_far_to_near, spread over `workers`
// threads of pc/jobs.h: the same list for any number of workers. The faces'
// depths are read from `mesh`, which must be mesh::the_mesh when one worker
// or no working space makes it call the two.
void order_visible_faces(const mesh::Mesh& mesh, FaceList& list, int workers);

// Draws the faces of `list` (of mesh::the_mesh) in order, as draw_face draws
// them: the corners of all vertices are worked out first, once (in room
// grown once for the mesh; without it each face works out its own), and the
// memory that the faces ahead will read is prefetched (the depth order
// jumps all over the mesh, and large meshes do not fit in the cache).
void draw_in_order(const FaceList& list);

}  // namespace driver
