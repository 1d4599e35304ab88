// SPDX-License-Identifier: MIT
#include "tests/support/png_image.h"

#include <cstdio>

namespace test {

// Decodes a whole PNG file through libpng into a struct that owns its bytes, and tests such a
// struct for the one format recorded frames have. A failure comes back as text in `error`, so
// callers look at that before the sizes or the pixels.
PngImage read_png(const std::string& path) {
  PngImage result;
  std::FILE* file = std::fopen(path.c_str(), "rb");
  if (file == nullptr) {
    result.error = "cannot open " + path;
    return result;
  }
  png_structp png = png_create_read_struct(PNG_LIBPNG_VER_STRING, nullptr, nullptr, nullptr);
  png_infop info = png != nullptr ? png_create_info_struct(png) : nullptr;
  // The null tests come first because png_jmpbuf needs a live png. libpng reports an error by
  // jumping back to this setjmp, so a failure in any call below ends in this branch, which frees
  // the structs and closes the file.
  if (png == nullptr || info == nullptr || setjmp(png_jmpbuf(png))) {
    png_destroy_read_struct(&png, &info, nullptr);
    std::fclose(file);
    result = PngImage{};
    result.error = "cannot decode " + path;
    return result;
  }
  png_init_io(png, file);
  png_read_png(png, info, PNG_TRANSFORM_IDENTITY, nullptr);
  result.width = static_cast<int>(png_get_image_width(png, info));
  result.height = static_cast<int>(png_get_image_height(png, info));
  result.colour_type = png_get_color_type(png, info);
  result.bit_depth = png_get_bit_depth(png, info);
  png_get_pHYs(png, info, &result.x_per_unit, &result.y_per_unit, &result.unit);
  png_colorp colours = nullptr;
  int count = 0;
  png_get_PLTE(png, info, &colours, &count);
  for (int i = 0; i < count; ++i) {
    result.palette.insert(result.palette.end(), {colours[i].red, colours[i].green, colours[i].blue});
  }
  // Only at this depth does a row hold one whole index per byte, so that `width` bytes make a row.
  // The rows belong to libpng and must be copied before the structs are destroyed.
  if (result.colour_type == PNG_COLOR_TYPE_PALETTE && result.bit_depth == 8) {
    png_bytepp rows = png_get_rows(png, info);
    for (int y = 0; y < result.height; ++y) {
      result.pixels.insert(result.pixels.end(), rows[y], rows[y] + result.width);
    }
  }
  png_destroy_read_struct(&png, &info, nullptr);
  std::fclose(file);
  return result;
}

bool is_recorded_frame(const PngImage& image) {
  return image.error.empty() && image.width == 320 && image.height == 200 &&
         image.colour_type == PNG_COLOR_TYPE_PALETTE && image.bit_depth == 8;
}

}  // namespace test
