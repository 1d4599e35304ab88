// SPDX-License-Identifier: MIT
// The shape of a check that a C++ struct matches a layout that hand-written
// assembly shares with it, read from the routines' .inc into a generated
// header (cmake/generate_asm_layout.cmake). Define BLOB_LAYOUT_FILE, the
// .inc's name as a string literal, before the checks that name it:
//
//   #define BLOB_LAYOUT_FILE "raster_layout.inc"
//   BLOB_SAME_OFFSET(RasterCorner, x, layout::RasterCorner_x);
//   BLOB_SAME_SIZE(RasterCorner, layout::RasterCorner_size);
#pragma once

#include <cstddef>

// The build fails unless type::field lies at the layout's offset.
#define BLOB_SAME_OFFSET(type, field, offset) \
  static_assert(offsetof(type, field) == (offset), #type "::" #field " is not where " BLOB_LAYOUT_FILE " has it")

// The build fails unless type is as large as the layout's struc.
#define BLOB_SAME_SIZE(type, size) \
  static_assert(sizeof(type) == (size), #type "'s size differs from " BLOB_LAYOUT_FILE "'s")
