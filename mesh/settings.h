// SPDX-License-Identifier: MIT
#pragma once
// The reader's fixed layout constants.

#include <cstddef>

namespace mesh {

// Lines before the vertex count: signature, blank lines, Header block and
// the line that opens the Mesh block.
constexpr int kHeaderLines = 9;

// A skip-line keeps at most this many characters of a line; a line this long
// or longer fails the read.
constexpr int kSkipLineLimit = 79;

// The only corner count the program draws.
constexpr int kCornersPerFace = 3;

// The fewest characters a vertex line can take in the file: three reals and
// four separators. When a position fails to read, a vertex count larger
// than the text read since the count could hold empties the mesh.
constexpr int kMinVertexLineChars = 7;

// The fewest characters a face line can take: a corner count, three indices
// and five separators.
constexpr int kMinFaceLineChars = 9;

// A real keeps this many significant digits and whether any digit beyond
// them is not zero: more than the 769 a correctly rounded double can depend
// on, so any length of text converts as the whole text would.
constexpr int kMaxSignificantDigits = 800;

// The mesh file is read in chunks of this many bytes, as the reader gets to
// them.
constexpr int kReadChunkBytes = 1 << 16;

// Far beyond any mesh the demo could turn: a file whose text the reader
// would read beyond this many bytes cannot be used, which also ends the read
// of an endless source (a device, a pipe) that the reading order would
// follow for ever.
constexpr unsigned long kMaxTextBytes = 1ul << 29;

// The record arrays start this large (or at their count) and double as
// records are read, so memory follows the records the file really has.
constexpr int kFirstRecordAllocation = 1024;

}  // namespace mesh
