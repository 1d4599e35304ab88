// SPDX-License-Identifier: MIT
// Fuzzes the mesh reader: any bytes as the mesh file, then the mesh checked
// and released. The same bytes are read again as a file is, a few bytes a
// chunk, and must give the same mesh and message.

#include <algorithm>
#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <cstring>

#include "mesh/mesh.h"
#include "mesh/mesh_parser.h"
#include "mesh/text_stream.h"
#include "tests/fuzz/mesh_invariants.h"

namespace {

constexpr size_t kChunkBytes = 7;

struct Bytes {
  const uint8_t* data;
  size_t size;
  size_t at;
};

size_t read_chunk(void* context, unsigned char* buffer, size_t capacity) {
  Bytes& bytes = *static_cast<Bytes*>(context);
  const size_t n = std::min(capacity, bytes.size - bytes.at);
  if (n > 0) std::memcpy(buffer, bytes.data + bytes.at, n);
  bytes.at += n;
  return n;
}

bool same_records(const void* a, const void* b, size_t size) {
  return size == 0 || (a != nullptr && b != nullptr && std::memcmp(a, b, size) == 0);
}

}  // namespace

extern "C" int LLVMFuzzerInitialize(int*, char***) {
  // The reader's messages are of no interest here; libFuzzer reports on stderr.
  if (std::freopen("/dev/null", "w", stdout) == nullptr) return 1;
  return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  mesh::Mesh whole{};
  mesh::TextStream memory = mesh::open_text_stream(size > 0 ? data : nullptr, size);
  const char* message = mesh::read_mesh(whole, memory);
  fuzz::check_mesh_invariants(whole, size);

  Bytes bytes{data, size, 0};
  unsigned char buffer[kChunkBytes];
  mesh::Mesh chunked{};
  mesh::TextStream stream = mesh::open_text_stream(mesh::ByteSource{read_chunk, &bytes}, buffer, kChunkBytes);
  const char* chunked_message = mesh::read_mesh(chunked, stream);
  if (message != chunked_message || whole.vertex_count != chunked.vertex_count ||
      whole.face_count != chunked.face_count || (whole.vertices == nullptr) != (chunked.vertices == nullptr) ||
      (whole.faces == nullptr) != (chunked.faces == nullptr) ||
      !same_records(whole.vertices, chunked.vertices, sizeof(mesh::Vertex) * whole.vertex_count) ||
      !same_records(whole.faces, chunked.faces, sizeof(mesh::Face) * whole.face_count)) {
    fuzz::fail("read in chunks differs from read whole");
  }
  mesh::release_mesh(whole);
  mesh::release_mesh(chunked);
  return 0;
}
