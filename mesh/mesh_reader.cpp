#include "mesh/mesh_reader.h"

#include <algorithm>
#include <cstdio>
#include <cstdlib>

#include "mesh/mesh_parser.h"
#include "mesh/message.h"
#include "mesh/settings.h"

namespace mesh {
namespace {

constexpr size_t kFirstReadBytes = size_t{1} << 16;

// The file's bytes, read in one go: a heap block of `size` bytes (null when
// empty), or failed when the file cannot be opened or read (a directory, for
// one), is larger than kMaxFileBytes or does not fit in memory.
struct FileBytes {
  unsigned char* data;
  size_t size;
  bool failed;
};

// The size of `file` in bytes, or -1 if it cannot be told; keeps the
// position.
long file_size(std::FILE* file) {
  const long position = std::ftell(file);
  if (position < 0 || std::fseek(file, 0, SEEK_END) != 0) return -1;
  const long size = std::ftell(file);
  return std::fseek(file, position, SEEK_SET) == 0 ? size : -1;
}

FileBytes read_whole_file(const char* file_name) {
  std::FILE* file = std::fopen(file_name, "rb");
  if (file == nullptr) return FileBytes{nullptr, 0, true};
  // The first read tells a readable file from one that is not (a directory);
  // a file that fills it is then read at its full size in one more read.
  size_t capacity = kFirstReadBytes;
  size_t filled = 0;
  unsigned char* data = static_cast<unsigned char*>(std::malloc(capacity));
  bool failed = data == nullptr;
  while (!failed) {
    filled += std::fread(data + filled, 1, capacity - filled, file);
    if (filled < capacity) {
      failed = std::ferror(file) != 0;
      break;
    }
    const long size = file_size(file);
    if (capacity > kMaxFileBytes) {
      failed = true;
      break;
    }
    const size_t wanted = size >= 0 && static_cast<size_t>(size) >= capacity
                              ? std::min(static_cast<size_t>(size) + 1, kMaxFileBytes + 1)
                              : std::min(capacity * 2, kMaxFileBytes + 1);
    unsigned char* grown = static_cast<unsigned char*>(std::realloc(data, wanted));
    failed = grown == nullptr;
    if (grown != nullptr) {
      data = grown;
      capacity = wanted;
    }
  }
  std::fclose(file);
  if (failed) {
    std::free(data);
    return FileBytes{nullptr, 0, true};
  }
  return FileBytes{data, filled, false};
}

}  // namespace

void load_mesh(Mesh& mesh, const char* file_name) {
  release_mesh(mesh);
  const FileBytes bytes =
      file_name != nullptr ? read_whole_file(file_name) : FileBytes{nullptr, 0, true};
  if (bytes.failed) {
    write_message("Unable to open ");
    write_message(file_name != nullptr ? file_name : "");
    write_message("\n");
    return;
  }
  load_mesh_from_bytes(mesh, bytes.data, bytes.size);
  std::free(bytes.data);
}

}  // namespace mesh
