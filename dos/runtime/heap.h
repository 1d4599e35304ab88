#pragma once
// The heap: malloc, calloc, realloc and free over the program's memory above
// its image (dos/loader_services.h). First fit over an address-ordered list
// of blocks, each with a header; a freed block merges with free neighbours.

#include <cstdint>

namespace dos {

// Makes [begin, end) the heap. Called once by the start-up code.
void start_heap(uint8_t* begin, uint8_t* end);

}  // namespace dos
