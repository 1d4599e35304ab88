// png-frame-bytes FRAME.png OUT: writes a frame recorded by blob-record as
// the page's test reads a frame: its 64,000 palette indices, then its 256
// colours narrowed back to the DAC's 6-bit values (red, green, blue).

#include <png.h>

#include <csetjmp>
#include <cstdio>
#include <vector>

namespace {

// The frame's indices and 6-bit colours; empty when `file` is not a frame.
std::vector<png_byte> read_frame(std::FILE* file) {
  std::vector<png_byte> bytes;
  png_structp png = png_create_read_struct(PNG_LIBPNG_VER_STRING, nullptr, nullptr, nullptr);
  png_infop info = png ? png_create_info_struct(png) : nullptr;
  if (png == nullptr || info == nullptr || setjmp(png_jmpbuf(png))) {
    png_destroy_read_struct(&png, &info, nullptr);
    return {};
  }
  png_init_io(png, file);
  png_read_png(png, info, PNG_TRANSFORM_IDENTITY, nullptr);
  png_colorp colours = nullptr;
  int count = 0;
  if (png_get_image_width(png, info) == 320 && png_get_image_height(png, info) == 200 &&
      png_get_color_type(png, info) == PNG_COLOR_TYPE_PALETTE && png_get_bit_depth(png, info) == 8 &&
      png_get_PLTE(png, info, &colours, &count) != 0 && count == 256) {
    png_bytepp rows = png_get_rows(png, info);
    for (int y = 0; y < 200; ++y) bytes.insert(bytes.end(), rows[y], rows[y] + 320);
    for (int i = 0; i < count; ++i) {  // >> 2 undoes the widening (v << 2) | (v >> 4)
      bytes.insert(bytes.end(), {png_byte(colours[i].red >> 2), png_byte(colours[i].green >> 2),
                                 png_byte(colours[i].blue >> 2)});
    }
  }
  png_destroy_read_struct(&png, &info, nullptr);
  return bytes;
}

}  // namespace

int main(int argc, char** argv) {
  if (argc != 3) {
    std::fprintf(stderr, "usage: png-frame-bytes FRAME.png OUT\n");
    return 2;
  }
  std::FILE* in = std::fopen(argv[1], "rb");
  const std::vector<png_byte> bytes = in ? read_frame(in) : std::vector<png_byte>{};
  if (in) std::fclose(in);
  if (bytes.empty()) {
    std::fprintf(stderr, "png-frame-bytes: %s is not a 320x200 picture of 256 indexed colours\n", argv[1]);
    return 1;
  }
  std::FILE* out = std::fopen(argv[2], "wb");
  const bool written = out != nullptr && std::fwrite(bytes.data(), 1, bytes.size(), out) == bytes.size();
  if (out == nullptr || std::fclose(out) != 0 || !written) {
    std::fprintf(stderr, "png-frame-bytes: cannot write %s\n", argv[2]);
    return 1;
  }
  return 0;
}
