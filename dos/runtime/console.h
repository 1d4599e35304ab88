// SPDX-License-Identifier: MIT
#pragma once
// Standard output and error as a DOS C library has them in text mode: each
// write goes to DOS at once (nothing is buffered, so fflush has nothing to
// do), a newline as CR LF, so that the text screen shows it right and a
// redirection to a file holds DOS text.

#include <cstddef>
#include <cstdint>

namespace dos {

// Writes `count` bytes to DOS handle `handle` (1 or 2), each LF as CR LF,
// through the transfer buffer. False if DOS took less than all of it.
bool write_text(int handle, const uint8_t* data, size_t count);

}  // namespace dos
