// SPDX-License-Identifier: MIT
#include "mesh/text_stream.h"

namespace mesh {
namespace {

// Brings in the source's next chunk once every byte at hand is taken; false
// when there is none.
bool next_chunk(TextStream& stream) {
  stream.base += static_cast<uint64_t>(stream.end - stream.start);
  stream.start = stream.next = stream.end;
  if (stream.source.read == nullptr) {
    stream.text_ended = true;
    return false;
  }
  const size_t got = stream.source.read(stream.source.context, stream.buffer, stream.capacity);
  ++stream.generation;
  stream.start = stream.next = stream.buffer;
  stream.end = stream.buffer + got;
  if (got == 0) stream.text_ended = true;
  return got != 0;
}

}  // namespace

TextStream open_text_stream(const unsigned char* data, size_t size) {
  TextStream stream{};
  stream.start = stream.next = data;
  stream.end = size > 0 ? data + size : data;
  return stream;
}

TextStream open_text_stream(ByteSource source, unsigned char* buffer, size_t capacity) {
  TextStream stream{};
  stream.start = stream.next = stream.end = buffer;
  stream.source = source;
  stream.buffer = buffer;
  stream.capacity = capacity;
  return stream;
}

int peek_char_slow(TextStream& stream) {
  for (;;) {
    if (stream.next != stream.end) {
      const int c = *stream.next;
      if (c == '\r') {
        ++stream.next;
        continue;
      }
      if (c == kEndOfText) {  // nothing from here on is read
        stream.end = stream.next;
        stream.text_ended = true;
        return kEndOfFile;
      }
      return c;
    }
    if (stream.holding) {
      stream.holding = false;
      stream.next = stream.resume_next;
      stream.end = stream.resume_end;
      stream.start = stream.resume_start;
      stream.base = stream.resume_base;
      ++stream.generation;
      continue;
    }
    if (stream.text_ended || !next_chunk(stream)) return kEndOfFile;
  }
}

void put_back(TextStream& stream, const CharMark& mark, int c) {
  if (mark.generation == stream.generation) {
    stream.next = mark.at;
    return;
  }
  // The character's chunk is gone: it is read from `held`, then the stream
  // goes on where it is now.
  stream.resume_next = stream.next;
  stream.resume_end = stream.end;
  stream.resume_start = stream.start;
  stream.resume_base = stream.base;
  stream.held = static_cast<unsigned char>(c);
  stream.start = stream.next = &stream.held;
  stream.end = &stream.held + 1;
  stream.base = mark.position;
  stream.holding = true;
  ++stream.generation;
}

}  // namespace mesh
