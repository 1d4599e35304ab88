// SPDX-License-Identifier: MIT
#pragma once
// The painter's order on one thread: the face list sorted by depth,
// farthest first, with faces of equal depth in their list order (a stable
// sort, one of the orders the comparator allows). Also the keyed entries and
// the bucket sort that order_visible_faces sorts its buckets with.

#include <cstdint>

#include "driver/face_order.h"

namespace driver {

// Sets aside the working space of sort_far_to_near for lists of up to
// `face_count` faces, once, at start-up; false if it cannot be had.
bool reserve_sort_space(int32_t face_count);

// Sorts `list` (faces of mesh::the_mesh) in compare_face_depth's order,
// farthest first; faces of equal depth keep their order in the list. A
// stable radix sort in the space reserve_sort_space set aside; without it
// (or for a longer list), stable_sort_in_place gives the same order.
void sort_far_to_near(FaceList& list);

// The same order as sort_far_to_near without any working space: a merge
// sort whose merges rotate in place, O(n log^2 n).
void stable_sort_in_place(FaceList& list);

// A list entry with its depth's key: the key in the high half, the face
// index in the low. Ascending entries gathered in index order are the
// stable far-to-near order.
using KeyedFace = uint64_t;
constexpr int kKeyShift = 32;

// A depth as a sort key: ascending keys are compare_face_depth's order,
// farthest first, -0 the same key as +0 and every NaN last with one key.
uint32_t far_to_near_key(const float& depth);

// Sorts entries[0 ... n) by value through `spare` (room for n) and writes
// their face indices, in that order, to `out`.
void sort_keyed_faces(KeyedFace* entries, KeyedFace* spare, int32_t n, int32_t* out);

}  // namespace driver

#if BLOB_X86_ASSEMBLY
// sort_far_to_near's radix sort in assembly (driver/x86/depth_sort.asm), for
// the DOS build and the x87 cross-check: the same order as the C++. Sorts
// faces[0 ... count), indices into mesh_faces, in room for 2 * count
// entries at `space`. Conditions: count >= 2, every index names a face.
extern "C" void sort_far_to_near_x86(int32_t* faces, int32_t count, const mesh::Face* mesh_faces,
                                     driver::KeyedFace* space);
#endif
