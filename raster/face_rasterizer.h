// SPDX-License-Identifier: MIT
#pragma once
// Scan conversion of one mesh face into display::FrameBuffer, shaded from the
// ReflectionMap by the interpolated vertex normals.
//
// Pixels left or right of the screen are dropped; rows outside 0 ... 199 are
// stepped over. A lookup outside the table yields 0. A vertex whose sx or sy
// is not finite or not below 2^31 in magnitude, or whose map coordinate is
// not below 2^24 in magnitude, is not drawn: neither are its edges or faces.
//
// Each row's two crossings come straight from the edge walks, in the order
// the edges reach the row; no table of crossings per row is kept. The plain
// form with such a table, walked edge by edge, is the tests' reference
// (tests/support/reference_rasterizer.h), which every face drawn here is
// checked against.

#include "mesh/mesh.h"
#include "raster/keyed_picture.h"
#include "raster/raster_corner.h"
#include "raster/small_face.h"

namespace raster {

// Draws face `face_index` of mesh::the_mesh. 0 <= face_index < face_count.
void draw_face(int face_index);

// Draws `face` exactly as draw_face draws it, its corners taken from
// `corners` (convert_corners of the mesh's vertices as they are now).
#if BLOB_X86_ASSEMBLY
// In the DOS and x87 builds a common face is told apart where the faces are
// drawn and goes straight to the assembly, one call the fewer a face.
inline void draw_face_with_corners(const mesh::Face& face, const RasterCorner* corners);
// draw_face_with_corners for a face that is not a common one.
void draw_uncommon_face_with_corners(const mesh::Face& face, const RasterCorner* corners);
#else
void draw_face_with_corners(const mesh::Face& face, const RasterCorner* corners);
#endif

// Draws `face` as draw_face_with_corners does into `picture` instead of the
// frame buffer, each pixel with the key `face_key` (> 0). Only in builds with
// threads (BLOB_KEYED_FRAME), which draw keyed pictures.
void draw_face_keyed(const mesh::Face& face, const RasterCorner* corners, const KeyedPicture& picture,
                     uint64_t face_key);

// Draws rows first_row ... last_row of face `face_index` exactly as draw_face
// draws them, and nothing else, so that parts of the screen can be drawn
// side by side. 0 <= first_row <= last_row < 200.
void draw_face_rows(int face_index, int first_row, int last_row);

// The rows a face whose corners' least and greatest sy are top_sy and
// bottom_sy can draw on: none outside top ... bottom (within the screen).
// False when it draws on no row.
bool face_rows(float top_sy, float bottom_sy, int& top, int& bottom);

#if BLOB_X86_ASSEMBLY
inline void draw_face_with_corners(const mesh::Face& face, const RasterCorner* corners) {
  const RasterCorner &a = corners[face.a], &b = corners[face.b], &c = corners[face.c];
  if ((a.flags & b.flags & c.flags & kSmallFaceFlags) == kSmallFaceFlags) {
    draw_small_face_x86(&a, &b, &c);  // the corners passed where they are
  } else {
    draw_uncommon_face_with_corners(face, corners);
  }
}
#endif

}  // namespace raster
