// SPDX-License-Identifier: MIT
#pragma once
// Recorded frames as one animated GIF that loops forever: 320 x 200, the
// first frame's colours as the global colour table, a local table on any
// frame whose DAC differs from it.
//
// Each frame goes to the file whole, followed by the GIF's end marker, which
// the next frame overwrites: whenever the program stops, interrupted or not,
// a file it can seek in is a GIF of the frames written so far. When a write
// fails, the file is cut back to the last whole frame and ended there.

#include <cstdint>
#include <string>
#include <vector>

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
  static int take_bytes(GifFileType* gif, const unsigned char* bytes, int count);
  bool fail(const std::string& what, int gif_error);
  bool fail_writing(int error_number);
  bool start_screen(const uint8_t* dac);
  bool write_at(uint64_t offset, const unsigned char* bytes, size_t count);
  // Writes what giflib has handed over since the last whole part, then the
  // end marker behind it unless `ends_file` (the marker is in the bytes).
  bool commit(bool ends_file);
  void end_file_at_last_commit();

  std::string path_;
  std::string error_;
  GifFileType* gif_ = nullptr;
  int fd_ = -1;
  bool seekable_ = false;
  bool regular_file_ = false;
  uint64_t committed_ = 0;  // bytes of whole parts in the file, the end marker not counted
  std::vector<unsigned char> pending_;
  bool screen_written_ = false;
  uint8_t global_dac_[kPaletteEntries * 3] = {};
  uint8_t line_[kFrameWidth * kFrameHeight] = {};  // giflib may change the pixels it is given
};

}  // namespace record
