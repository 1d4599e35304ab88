// SPDX-License-Identifier: MIT
#pragma once
// Drawing the painter's order in horizontal bands of the screen, side by
// side: a band's rows are written by its own faces only, so bands need no
// order between them.

#include <cstdint>

#include "driver/face_order.h"
#include "geometry/transform.h"

namespace driver {

// Sets aside the working space of draw_in_bands for meshes of up to
// `face_count` faces and up to `workers` workers, once, at start-up; false if
// it cannot be had (draw_in_bands then draws on one thread).
bool reserve_band_space(int32_t face_count, int workers);

// Where the transform leaves each face's FaceSpan for draw_in_bands: room
// for the faces reserve_band_space was given, or null.
geometry::FaceSpan* band_face_spans();

// Draws `list` (faces of mesh::the_mesh, whose spans the last transform left
// in band_face_spans()) exactly as draw_in_order does, with
// the screen cut into `bands` bands (1 ... 200) of whole rows, drawn on
// `workers` threads of jobs/jobs.h: each band draws, in the list's order, the
// rows within it of every face that reaches it. Which rows a face reaches
// is worked out once per face. The bands' heights follow the rows that the
// last frame's faces covered, so that they hold about equal work.
void draw_in_bands(const FaceList& list, int bands, int workers);

}  // namespace driver
