// SPDX-License-Identifier: MIT
#pragma once
// Whether the mesh file fits in the memory there is, asked before the demo
// starts: the reader would take a mesh it has no room for as an invalid one.

namespace dos {

// True if the heap can hold what reading and showing the mesh in
// `file_name` needs, or if its counts cannot be read (the reader then says
// what is wrong with the file). Otherwise writes one line on standard
// output, "Not enough memory for FILE: it needs N KB, there are M KB.", and
// returns false.
bool mesh_fits_in_memory(const char* file_name);

}  // namespace dos
