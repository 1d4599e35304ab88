// SPDX-License-Identifier: MIT
#pragma once
// Each frame's choice of the faces to draw and their painter's order: the
// visible faces, and their order far to near on one or several threads (the
// sorts themselves are in driver/depth_sort.h, the drawing in
// driver/face_drawing.h).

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

// Sets aside the working space of order_visible_faces for meshes of up to
// `face_count` faces and up to `workers` workers, once, at start-up; false if
// it cannot be had (order_visible_faces then runs on one thread).
bool reserve_order_space(int32_t face_count, int workers);

// select_visible_faces and then sort_far_to_near (driver/depth_sort.h), spread over `workers`
// threads of jobs/jobs.h: the same list for any number of workers. The faces'
// depths are read from `mesh`, which must be mesh::the_mesh when one worker
// or no working space makes it call the two.
void order_visible_faces(const mesh::Mesh& mesh, FaceList& list, int workers);

}  // namespace driver
