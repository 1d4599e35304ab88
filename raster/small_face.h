// SPDX-License-Identifier: MIT
#pragma once
// The common face: its three corners small (raster_corner.h), on screen
// columns, with u in the table row, so that no span needs clipping or lookup
// checks and every division is by a small divisor. Most faces of a mesh
// near the screen are such faces; draw_face_with_corners draws them here.

#include "raster/raster_corner.h"

namespace raster {

// The flags all three corners of a common face hold.
constexpr uint32_t kSmallFaceFlags = kCornerDrawable | kCornerSmall | kCornerOnScreen | kCornerUInTable;

// Draws the face with corners a, b, c (each with kSmallFaceFlags) exactly as
// draw_face draws it: the C++, which the PCs without the assembly run.
void draw_small_face(const RasterCorner& a, const RasterCorner& b, const RasterCorner& c);

}  // namespace raster

#if BLOB_X86_ASSEMBLY
// The same in assembly (raster/x86/small_face.asm), for the DOS build and
// the x87 cross-check: the same bytes as draw_small_face. The corners are
// passed in registers (eax, edx, ecx), which saves each face's pushes.
extern "C" [[gnu::regparm(3)]] void draw_small_face_x86(const raster::RasterCorner* a, const raster::RasterCorner* b,
                                                        const raster::RasterCorner* c);
#endif
