#pragma once
// The reader's messages go to standard output, each flushed as written.

namespace mesh {

// Writes `text` to standard output and flushes it.
void write_message(const char* text);

}  // namespace mesh
