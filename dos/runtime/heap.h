// SPDX-License-Identifier: MIT
#pragma once
// The heap: malloc, calloc, realloc and free over the program's memory above
// its image (dos/loader_services.h). First fit over an address-ordered list
// of blocks, each with a header; a freed block merges with free neighbours.

#include <cstddef>
#include <cstdint>

namespace dos {

// Makes [begin, end) the heap. Called once by the start-up code.
void start_heap(uint8_t* begin, uint8_t* end);

// The most that one malloc could have now, in bytes.
size_t heap_largest_free();

// The heap bytes that a block of `size` bytes takes, its header included.
uint64_t heap_bytes_for(uint64_t size);

}  // namespace dos
