// SPDX-License-Identifier: MIT
#include "mesh/mesh_reader.h"

#include <cstdio>
#include <cstdlib>

#include "mesh/mesh_parser.h"
#include "mesh/message.h"
#include "mesh/settings.h"
#include "mesh/text_stream.h"

namespace mesh {
namespace {

// The mesh file as the stream's source: read a chunk at a time, never more
// than kMaxTextBytes.
struct FileSource {
  std::FILE* file;
  unsigned long delivered;
  bool failed;  // a read error, or more text than kMaxTextBytes wanted
};

size_t read_chunk(void* context, unsigned char* buffer, size_t capacity) {
  FileSource& source = *static_cast<FileSource*>(context);
  if (source.failed) return 0;
  const unsigned long allowed = kMaxTextBytes - source.delivered;
  if (allowed == 0) {
    // The reader wants more: only the end of the file is no failure.
    unsigned char probe;
    source.failed = std::fread(&probe, 1, 1, source.file) != 0 || std::ferror(source.file) != 0;
    return 0;
  }
  const size_t got = std::fread(buffer, 1, capacity < allowed ? capacity : allowed, source.file);
  if (std::ferror(source.file) != 0) {
    source.failed = true;
    return 0;
  }
  source.delivered += got;
  return got;
}

void write_unable_to_open(const char* file_name) {
  write_message("Unable to open ");
  write_message(file_name != nullptr ? file_name : "");
  write_message("\n");
}

}  // namespace

void load_mesh(Mesh& mesh, const char* file_name) {
  release_mesh(mesh);
  forget_messages();
  FileSource source{file_name != nullptr ? std::fopen(file_name, "rb") : nullptr, 0, false};
  if (source.file == nullptr) {
    write_unable_to_open(file_name);
    return;
  }
  unsigned char* buffer = static_cast<unsigned char*>(std::malloc(kReadChunkBytes));
  const char* message = nullptr;
  if (buffer != nullptr) {
    TextStream stream = open_text_stream(ByteSource{read_chunk, &source}, buffer, kReadChunkBytes);
    message = read_mesh(mesh, stream);
  }
  std::fclose(source.file);
  std::free(buffer);
  // A file that could not be read is reported as one that could not be
  // opened, whatever the text read before the error came to.
  if (buffer == nullptr || source.failed) {
    release_mesh(mesh);
    write_unable_to_open(file_name);
    return;
  }
  if (message != nullptr) write_message(message);
}

}  // namespace mesh
