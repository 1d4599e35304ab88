#pragma once
// blob-record's monitor and keyboard: keeps each frame the program presents,
// as PNG files and as a GIF, and presses a key after the last one.

#include <cstdint>
#include <string>

#include "machine/front_end.h"
#include "tools/record/frame_quota.h"
#include "tools/record/gif_timing.h"
#include "tools/record/gif_writer.h"
#include "tools/record/record_options.h"

namespace record {

class RecordingFrontEnd : public machine::FrontEnd {
 public:
  explicit RecordingFrontEnd(const RecordOptions& options);

  // Makes the PNG folder if missing and creates the GIF. False on failure,
  // with error() saying why.
  bool start();

  // A retrace in mode 13h shows the next presented frame: it is kept until
  // the recording has all its frames.
  void vertical_retrace(const machine::ScreenImage& image, bool changed) override;

  // The key: pressed once all frames are recorded, or when writing failed.
  bool keystroke_waiting() override { return quota_.reached() || failed_; }

  // Ends the GIF. False on failure (also on an earlier one).
  bool finish();

  int64_t frames_recorded() const { return quota_.counted(); }
  const std::string& error() const { return error_; }

 private:
  void keep_png(const machine::ScreenImage& image);
  void keep_gif(const machine::ScreenImage& image);
  void fail(const std::string& error);

  RecordOptions options_;
  GifTiming gif_timing_;
  GifWriter gif_;
  FrameQuota quota_;
  int64_t next_gif_frame_ = 0;
  bool failed_ = false;
  std::string error_;
};

}  // namespace record
