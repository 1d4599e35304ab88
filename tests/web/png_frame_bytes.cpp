// SPDX-License-Identifier: MIT
// png-frame-bytes FRAME.png OUT: writes a frame recorded by blob-record as
// the page's test reads a frame: its 64,000 palette indices, then its 256
// colours narrowed back to the DAC's 6-bit values (red, green, blue).

#include <cstdint>
#include <cstdio>
#include <vector>

#include "tests/support/png_image.h"

int main(int argc, char** argv) {
  if (argc != 3) {
    std::fprintf(stderr, "usage: png-frame-bytes FRAME.png OUT\n");
    return 2;
  }
  const test::PngImage frame = test::read_png(argv[1]);
  if (!test::is_recorded_frame(frame) || frame.palette.size() != 256 * 3) {
    std::fprintf(stderr, "png-frame-bytes: %s is not a 320x200 picture of 256 indexed colours\n", argv[1]);
    return 1;
  }
  std::vector<uint8_t> bytes = frame.pixels;
  for (uint8_t value : frame.palette) bytes.push_back(value >> 2);  // undoes (v << 2) | (v >> 4)
  std::FILE* out = std::fopen(argv[2], "wb");
  const bool written = out != nullptr && std::fwrite(bytes.data(), 1, bytes.size(), out) == bytes.size();
  if (out == nullptr || std::fclose(out) != 0 || !written) {
    std::fprintf(stderr, "png-frame-bytes: cannot write %s\n", argv[2]);
    return 1;
  }
  return 0;
}
