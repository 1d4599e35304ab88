// SPDX-License-Identifier: MIT
#include "tools/record/png_writer.h"

#include <png.h>

#include <cerrno>
#include <cstdio>
#include <cstring>

#include "machine/dac_colour.h"
#include "process_end/temporary_file.h"
#include "tools/record/settings.h"

namespace record {

namespace {

// libpng's message for the error that ended the write.
struct PngError {
  char text[200];
};

// libpng requires that an error handler does not return. The message is copied, cut to 199
// characters if longer, before the jump back to the setjmp in encode.
void on_png_error(png_structp png, png_const_charp message) {
  auto* error = static_cast<PngError*>(png_get_error_ptr(png));
  std::snprintf(error->text, sizeof error->text, "%s", message);
  png_longjmp(png, 1);
}

void on_png_warning(png_structp, png_const_charp) {}

// Encodes the frame into `file`. Nothing here needs destroying on the
// longjmp of an error but the libpng structures themselves.
bool encode(std::FILE* file, const uint8_t* pixels, const png_color* palette, PngError& error) {
  png_structp png = png_create_write_struct(PNG_LIBPNG_VER_STRING, &error, on_png_error, on_png_warning);
  if (png == nullptr) return false;
  png_infop info = png_create_info_struct(png);
  // setjmp gives 0 at first; an error in a later libpng call comes back here with 1. png and info
  // are set before it and not changed until they are destroyed, so both still hold their values
  // after the jump.
  if (info == nullptr || setjmp(png_jmpbuf(png))) {
    png_destroy_write_struct(&png, &info);
    return false;
  }
  png_init_io(png, file);
  png_set_IHDR(png, info, kFrameWidth, kFrameHeight, 8, PNG_COLOR_TYPE_PALETTE, PNG_INTERLACE_NONE,
               PNG_COMPRESSION_TYPE_DEFAULT, PNG_FILTER_TYPE_DEFAULT);
  png_set_PLTE(png, info, palette, kPaletteEntries);
  png_set_pHYs(png, info, kPixelsPerUnitX, kPixelsPerUnitY, PNG_RESOLUTION_UNKNOWN);
  png_write_info(png, info);
  for (int y = 0; y < kFrameHeight; ++y) png_write_row(png, pixels + y * kFrameWidth);
  png_write_end(png, nullptr);
  png_destroy_write_struct(&png, &info);
  return true;
}

}  // namespace

bool write_png_frame(const std::string& path, const uint8_t* pixels, const uint8_t* dac, std::string& error) {
  png_color palette[kPaletteEntries];
  machine::widen_palette(dac, palette);
  const std::string part = path + ".tmp";
  process_end::TemporaryFile part_file;  // removed on every way out but the rename
  // Done before fopen creates the file, so that the file never exists without part_file knowing
  // its name.
  part_file.hold(part);
  std::FILE* file = std::fopen(part.c_str(), "wb");
  if (file == nullptr) {
    error = "cannot create " + path + ": " + std::strerror(errno);
    part_file.remove();
    return false;
  }
  // This text stays if encode fails without on_png_error having been called, as when a libpng
  // structure cannot be allocated.
  PngError png_error{"out of memory"};
  const bool encoded = encode(file, pixels, palette, png_error);
  bool stream_failed = std::ferror(file) != 0;
  // Saved before fclose, which may set errno itself.
  int stream_errno = errno;
  // fclose writes out what is still buffered, so a full disk may show only here. An error found
  // earlier keeps its own errno.
  if (std::fclose(file) != 0 && !stream_failed) {
    stream_failed = true;
    stream_errno = errno;
  }
  if (!encoded || stream_failed) {
    // The stream's error goes first because it names the system's reason, where libpng only knows
    // that a write failed.
    error = "cannot write " + path + ": " + (stream_failed ? std::strerror(stream_errno) : png_error.text);
    return false;
  }
  if (!part_file.rename_onto(path)) {
    error = "cannot write " + path + ": " + std::strerror(errno);
    return false;
  }
  return true;
}

}  // namespace record
