#pragma once
// Recorded frames as one animated GIF that loops forever: 320 x 200, the
// first frame's colours as the global colour table, a local table on any
// frame whose DAC differs from it.

#include <cstdint>
#include <string>

#include "tools/record/settings.h"

struct GifFileType;

namespace record {

class GifWriter {
 public:
  GifWriter() = default;
  GifWriter(const GifWriter&) = delete;
  GifWriter& operator=(const GifWriter&) = delete;
  ~GifWriter();

  // Creates `path`. False on failure, with error() saying why.
  bool open(const std::string& path);

  // Appends a frame of `pixels` (320 x 200 palette indices) coloured by
  // `dac` (256 entries of 6-bit red, green, blue), shown for `delay_cs`
  // centiseconds. False on failure, after which nothing more is written.
  bool add_frame(const uint8_t* pixels, const uint8_t* dac, int delay_cs);

  // Ends the file (a GIF without frames gets a black screen). False on failure.
  bool close();

  const std::string& error() const { return error_; }

 private:
  bool fail(const std::string& what, int gif_error);
  bool start_screen(const uint8_t* dac);

  std::string path_;
  std::string error_;
  GifFileType* gif_ = nullptr;
  bool screen_written_ = false;
  uint8_t global_dac_[kPaletteEntries * 3] = {};
  uint8_t line_[kFrameWidth * kFrameHeight] = {};  // giflib may change the pixels it is given
};

}  // namespace record
