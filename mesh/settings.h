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

// The fewest characters a record can take in the file: three reals and four
// separators for a vertex line, four integers and five separators for a face
// line. A count larger than the rest of the file could hold is rejected
// before anything is allocated.
constexpr int kMinVertexLineChars = 7;
constexpr int kMinFaceLineChars = 9;

// Far beyond any mesh the demo could turn; also ends the read of an endless
// source (a device, a pipe) instead of filling memory. A larger file is not
// read.
constexpr size_t kMaxFileBytes = size_t{1} << 29;

}  // namespace mesh
