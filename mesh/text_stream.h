// SPDX-License-Identifier: MIT
#pragma once
// A text-mode input stream: every carriage return is dropped wherever it
// stands and a byte 1Ah ends the text. The bytes come from memory, or from a
// source read a chunk at a time as the reader reaches the end of the last
// one, so a file is read no further than the reader goes and only one chunk
// of it is held. The stream's one state is whether it has failed; once
// failed, every read does nothing.

#include <cstddef>
#include <cstdint>

namespace mesh {

constexpr int kEndOfFile = -1;
constexpr unsigned char kEndOfText = 0x1A;

// Where a stream's bytes come from: `read` fills up to `capacity` bytes at
// `buffer` and returns how many; 0 means there are no more (the end, or an
// error that the source keeps for its owner to see).
struct ByteSource {
  size_t (*read)(void* context, unsigned char* buffer, size_t capacity);
  void* context;
};

struct TextStream {
  const unsigned char* next;  // next byte to read; next <= end
  const unsigned char* end;   // end of the bytes at hand
  bool failed;

  // Position: the text's bytes (carriage returns included) before `start`.
  const unsigned char* start;  // first byte at hand
  uint64_t base;
  uint32_t generation;  // changes whenever other bytes are put at hand
  bool text_ended;      // a 1Ah or the source's end has been reached

  ByteSource source;      // read == null: nothing beyond the bytes at hand
  unsigned char* buffer;  // the chunk, `capacity` bytes
  size_t capacity;

  // A character put back after its chunk was replaced: read from `held`
  // before the chunk's bytes again (see put_back). `next` may then point
  // into the stream itself, so a stream is not copied once reading began.
  unsigned char held;
  const unsigned char* resume_next;
  const unsigned char* resume_end;
  const unsigned char* resume_start;
  uint64_t resume_base;
  bool holding;
};

// A stream over `size` bytes at `data` (null when size is 0).
TextStream open_text_stream(const unsigned char* data, size_t size);

// A stream over `source`, read in chunks of `capacity` bytes into `buffer`.
TextStream open_text_stream(ByteSource source, unsigned char* buffer, size_t capacity);

// Drops carriage returns, ends the text at a 1Ah and brings in the next
// chunk: the next character, or kEndOfFile. For peek_char only.
int peek_char_slow(TextStream& stream);

// The next character without taking it (carriage returns skipped), or
// kEndOfFile.
inline int peek_char(TextStream& stream) {
  if (stream.next != stream.end) {
    const int c = *stream.next;
    if (c != '\r' && c != kEndOfText) return c;
  }
  return peek_char_slow(stream);
}

// Takes the next character (carriage returns skipped), or returns kEndOfFile.
inline int get_char(TextStream& stream) {
  const int c = peek_char(stream);
  if (c != kEndOfFile) ++stream.next;
  return c;
}

// Bytes of the text taken so far, carriage returns included.
inline uint64_t text_position(const TextStream& stream) {
  return stream.base + static_cast<uint64_t>(stream.next - stream.start);
}

// Where a character stands, taken just before it is read (after peek_char
// has returned it), so that put_back can make it the next one again.
struct CharMark {
  const unsigned char* at;
  uint32_t generation;
  uint64_t position;
};

inline CharMark mark_char(const TextStream& stream) {
  return CharMark{stream.next, stream.generation, text_position(stream)};
}

// Makes the character `c` read at `mark` the next one again; only the last
// character taken may be put back, and only before anything else is taken.
void put_back(TextStream& stream, const CharMark& mark, int c);

}  // namespace mesh
