#pragma once
// A text-mode input stream over bytes in memory: every carriage return is
// dropped wherever it stands and a byte 1Ah ends the file. The only state is
// whether the stream has failed; once failed, every read does nothing.

#include <cstddef>

namespace mesh {

constexpr int kEndOfFile = -1;

struct TextStream {
  const unsigned char* next;  // next byte to read; next <= end
  const unsigned char* end;   // first byte past the text (a 1Ah or the end of the data)
  bool failed;
};

// A stream over `size` bytes at `data` (null when size is 0), ending at the
// first 1Ah.
TextStream open_text_stream(const unsigned char* data, size_t size);

// The next character without taking it (carriage returns skipped), or
// kEndOfFile.
inline int peek_char(TextStream& stream) {
  while (stream.next != stream.end && *stream.next == '\r') ++stream.next;
  return stream.next == stream.end ? kEndOfFile : *stream.next;
}

// Takes the next character (carriage returns skipped), or returns kEndOfFile.
inline int get_char(TextStream& stream) {
  const int c = peek_char(stream);
  if (c != kEndOfFile) ++stream.next;
  return c;
}

// Bytes left before the end of the text, carriage returns included: an upper
// bound on the characters still to be read.
inline size_t bytes_left(const TextStream& stream) {
  return static_cast<size_t>(stream.end - stream.next);
}

}  // namespace mesh
