// SPDX-License-Identifier: MIT
#pragma once
// The reads the mesh file is made of. Each one does nothing on a failed
// stream, and a read that fails marks the stream failed and stores nothing,
// so its target keeps the value it had. White space is space, tab, line
// feed, vertical tab, form feed and carriage return.

#include <cstdint>

#include "mesh/text_stream.h"

namespace mesh {

// Takes characters up to and including the next line feed. Fails once
// kSkipLineLimit characters have been taken (the line feed after them stays
// unread), or when the file ends before any character was taken.
void read_skip_line(TextStream& stream);

// Skips white space and reads a whole number: an optional sign directly
// followed by a digit; 0x or 0X and a hex digit start hexadecimal, any other
// leading 0 octal, else decimal. The magnitude must fit in 32 bits (at most
// 2^31 after a minus sign); the 32-bit pattern is stored as is.
void read_integer(TextStream& stream, int32_t& value);

// Skips white space and reads a decimal real: optional sign, digits with at
// most one decimal point (at least one digit), optional exponent. An e not
// followed by a sign or digit stays unread. The value, converted at double
// precision, is stored as float when it is 0 or its magnitude lies within
// FLT_MIN ... FLT_MAX; any other value fails.
void read_real(TextStream& stream, float& value);

// Skips white space and takes one character, whatever it is; fails at the
// end of the file.
void read_separator(TextStream& stream, char& separator);

// Takes characters one at a time, white space included, until `wanted` has
// been taken; fails at the end of the file.
void read_until(TextStream& stream, char wanted);

}  // namespace mesh
