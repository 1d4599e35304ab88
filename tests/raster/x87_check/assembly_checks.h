// SPDX-License-Identifier: MIT
#pragma once
// The x87 build's assembly routines against their C++ on the same inputs,
// byte for byte. Each returns the number of cases that differ, after
// printing the first few to `out`.

#include <cstdint>
#include <cstdio>

namespace assembly_checks {

// draw_small_face_x86 against draw_small_face on a fixed-seed table of
// random common faces (corners anywhere in the fast path's range, at its
// limits, with shared rows and columns, one-pixel and one-row spans) over
// random table bytes and a random picture.
int64_t small_face_mismatches(FILE* out);

// convert_corners_x86 against the C++ conversion over the vertices of the
// corner sweep (tests/raster/corner_conversion_cases.h), in a shuffled
// order of every other vertex: the others' corners must stay untouched.
int64_t corner_mismatches(FILE* out);

// turn_vertices_x86 and update_faces_x86 (through transform_mesh on one
// thread) against transform_mesh_cxx on random meshes: ordinary values,
// the float limits, denormals, zeros, infinities and NaNs, vertices at and
// behind the eye; every byte of the vertex and face records compared.
int64_t transform_mismatches(FILE* out);

// The depth sort as this build runs it (in the assembly on the x87)
// against the stable sort in place, on random lists with equal depths,
// zeros of both signs, infinities and NaNs, and lists whose keys leave
// passes out (none, one first or last, two) or have two or three entries.
int64_t sort_mismatches(FILE* out);

// copy_and_clear_frame_x86 against copy_and_clear_frame on random frames.
int64_t present_mismatches(FILE* out);

}  // namespace assembly_checks
