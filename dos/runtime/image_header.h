// SPDX-License-Identifier: MIT
#pragma once
// The image header: the first bytes of the program image, which the loader
// reads to place and start the program. If this changes, change ImageHeader
// in dos/loader/layout.inc (dos/layout_check.cpp holds the two together).

#include <cstdint>

namespace dos {

struct ImageHeader {
  uint32_t magic;        // loader_layout::IMAGE_MAGIC
  uint32_t entry;        // entry point, virtual
  uint32_t image_end;    // end of the loaded bytes, virtual
  uint32_t memory_end;   // end of everything the image needs (bss, stack), virtual
  uint32_t stack_guard;  // the page below the stack, left unmapped, virtual
};

}  // namespace dos
