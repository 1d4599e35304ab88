// SPDX-License-Identifier: MIT
#include "dos/mesh_memory.h"

#include <cstdint>
#include <cstdio>
#include <cstdlib>

#include "dos/runtime/heap.h"
#include "driver/memory_needs.h"
#include "mesh/mesh_counts.h"
#include "mesh/settings.h"
#include "mesh/text_stream.h"

namespace dos {
namespace {

// The heap at its fullest for a mesh of these counts: while it is read, the
// reading chunk, the vertex array and the face array (each grown in place
// up to its count); then the list of visible faces, in the chunk's place if
// it fits there.
uint64_t bytes_needed(uint64_t vertices, uint64_t faces) {
  const driver::MemoryNeeds needs = driver::memory_needs(vertices, faces);
  const uint64_t chunk = heap_bytes_for(needs.read_chunk);
  const uint64_t list = heap_bytes_for(needs.visible_list);
  return heap_bytes_for(needs.vertex_array) + heap_bytes_for(needs.face_array) + (list > chunk ? chunk + list : chunk);
}

size_t read_file(void* file, unsigned char* buffer, size_t capacity) {
  return std::fread(buffer, 1, capacity, static_cast<std::FILE*>(file));
}

// The bytes the mesh file's counts need, the face count read only when the
// bytes the vertex count alone leaves room for would not fit in `available`.
// False when the file cannot be read that far.
bool mesh_bytes_needed(std::FILE* file, uint64_t file_bytes, uint64_t available, unsigned char* chunk,
                       uint64_t& needed) {
  mesh::TextStream stream = mesh::open_text_stream(mesh::ByteSource{read_file, file}, chunk, mesh::kReadChunkBytes);
  char separator = 0;
  int32_t vertices = 0;
  if (!mesh::read_vertex_count(stream, separator, vertices) ||
      uint64_t(vertices) > file_bytes / mesh::kMinVertexLineChars) {
    return false;
  }
  // As many faces as the whole file could hold: most meshes stop here.
  needed = bytes_needed(uint64_t(vertices), file_bytes / mesh::kMinFaceLineChars);
  if (needed <= available) return true;
  mesh::skip_vertex_lines(stream, separator, vertices);
  int32_t faces = 0;
  if (!mesh::read_face_count(stream, separator, faces)) return false;
  needed = bytes_needed(uint64_t(vertices), uint64_t(faces));
  return true;
}

void write_kilobytes(uint64_t kilobytes) {
  char digits[24];
  int n = 0;
  do {
    digits[n++] = static_cast<char>('0' + kilobytes % 10);
    kilobytes /= 10;
  } while (kilobytes != 0);
  while (n > 0) std::fputc(digits[--n], stdout);
  std::fputs(" KB", stdout);
}

}  // namespace

bool mesh_fits_in_memory(const char* file_name) {
  const uint64_t available = heap_largest_free();
  std::FILE* file = std::fopen(file_name, "rb");
  if (file == nullptr) return true;
  uint64_t needed = heap_bytes_for(driver::memory_needs(0, 0).read_chunk);
  bool known = true;
  long file_bytes = -1;
  if (std::fseek(file, 0, SEEK_END) == 0) file_bytes = std::ftell(file);
  if (file_bytes < 0 || std::fseek(file, 0, SEEK_SET) != 0) known = false;
  auto* chunk = known ? static_cast<unsigned char*>(std::malloc(mesh::kReadChunkBytes)) : nullptr;
  if (chunk != nullptr) {
    known = mesh_bytes_needed(file, uint64_t(file_bytes), available, chunk, needed);
    std::free(chunk);
  }
  std::fclose(file);
  if (!known || needed <= available) return true;
  std::fputs("Not enough memory for ", stdout);
  std::fputs(file_name, stdout);
  std::fputs(": it needs ", stdout);
  write_kilobytes((needed + 1023) / 1024);
  std::fputs(", there are ", stdout);
  write_kilobytes(available / 1024);
  std::fputs(".\n", stdout);
  return false;
}

}  // namespace dos
