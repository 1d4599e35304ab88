// SPDX-License-Identifier: MIT
#pragma once
// The frame of a big mesh on several threads without the sort: each worker
// draws a run of the faces, in index order, into a keyed picture of its own
// (raster/keyed_picture.h), each visible face keyed with its painter's-order
// entry (driver/depth_sort.h: depth key, then index; never 0). Merged pixel
// by pixel by the largest key, the pictures are the painter's order exactly,
// ties included: what draw_in_order leaves of the sorted visible faces.

#include <cstdint>

#include "mesh/mesh.h"

namespace driver {

// Sets aside the working space of draw_keyed for meshes of up to
// `vertex_count` vertices and up to `workers` workers (a picture of 576,000
// bytes each), once, at start-up; false if it cannot be had.
bool reserve_keyed_space(int32_t vertex_count, int workers);

// Whether draw_keyed can draw `mesh` on `workers` workers in the space set aside.
bool keyed_space_for(const mesh::Mesh& mesh, int workers);

// Draws the visible faces of `mesh` (turned, with the faces' nz and depth of
// this frame) into the FrameBuffer as draw_in_order draws them sorted far to
// near, on `workers` threads of jobs/jobs.h; keyed_space_for(mesh, workers)
// must hold. Pixels no face writes keep what the FrameBuffer held.
void draw_keyed(const mesh::Mesh& mesh, int workers);

// The frame's turn and drawing in three calls to the jobs: turns `mesh` by
// the frame's rotation (driver/settings.h) as transform_mesh does, then
// draws it as draw_keyed does, the faces' nz and depth worked out from their
// vertices where they are needed and not stored: the face records keep
// those of the last frame that stored them.
void turn_and_draw_keyed(mesh::Mesh& mesh, int workers);

}  // namespace driver
