#include "mesh/text_stream.h"

#include <cstring>

namespace mesh {

TextStream open_text_stream(const unsigned char* data, size_t size) {
  if (size == 0) return TextStream{nullptr, nullptr, false};
  const void* stop = std::memchr(data, 0x1A, size);
  const unsigned char* end = stop ? static_cast<const unsigned char*>(stop) : data + size;
  return TextStream{data, end, false};
}

}  // namespace mesh
