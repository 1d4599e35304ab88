// SPDX-License-Identifier: MIT
#pragma once
// blob-record's monitor and keyboard: keeps each frame the program presents,
// as PNG files, a GIF and a video, and presses a key after the last one.

#include <csignal>
#include <cstdint>
#include <string>

#include "machine/front_end.h"
#include "recording/frame_quota.h"
#include "tools/record/gif_timing.h"
#include "tools/record/gif_writer.h"
#include "tools/record/progress_line.h"
#include "tools/record/record_options.h"
#include "tools/record/video_writer.h"

namespace record {

class RecordingFrontEnd : public machine::FrontEnd {
 public:
  // `stop` (if not null) becomes nonzero when the recording is to end early
  // (a signal): the key is pressed at the next key test.
  RecordingFrontEnd(const RecordOptions& options, const volatile std::sig_atomic_t* stop = nullptr);

  // Makes the PNG folder and the folders of the GIF and the video with
  // their parents if missing, and creates the GIF and starts the video.
  // False on failure, with error() saying why.
  bool start();

  // A retrace in mode 13h shows the next presented frame: it is kept until
  // the recording has all its frames.
  void vertical_retrace(const machine::ScreenImage& image, bool changed) override;

  // The key: pressed once all frames are recorded, when writing failed or
  // when told to stop.
  bool keystroke_waiting() override { return quota_.reached() || failed_ || (stop_ != nullptr && *stop_ != 0); }

  // Ends the GIF and the video and removes the frame files in the PNG
  // folder that this run did not write. False on failure (also on an
  // earlier one).
  bool finish();

  int64_t frames_recorded() const { return quota_.counted(); }
  // What this run wrote whole, one line each for the PNG frames, the GIF
  // and the video, each starting with `prefix` ("blob-record: wrote
  // d/frame-0001.png ... d/frame-0003.png"); empty when it wrote nothing.
  // A GIF or a video whose writing failed is not among them.
  std::string written(const std::string& prefix) const;
  const std::string& error() const { return error_; }

 private:
  void keep_png(const machine::ScreenImage& image);
  void keep_gif(const machine::ScreenImage& image);
  void keep_video(const machine::ScreenImage& image);
  void remove_other_frames();
  void fail(const std::string& error);

  RecordOptions options_;
  const volatile std::sig_atomic_t* stop_;
  GifTiming gif_timing_;
  GifWriter gif_;
  VideoWriter video_;
  ProgressLine progress_;
  int name_digits_;  // digits of a frame's number in its file name
  recording::FrameQuota quota_;
  int64_t pngs_written_ = 0;  // frame-0001.png ... of this run, in order
  int64_t next_gif_frame_ = 0;
  bool gif_failed_ = false;
  bool video_written_ = false;  // closed whole, with frames
  bool failed_ = false;
  std::string error_;
};

// The name of frame `number` (1-based) of a recording whose numbers have
// `digits` digits: frame-0001.png.
std::string frame_file_name(int64_t number, int digits);

// The digits of frame numbers in a recording of `frames` frames: as many as
// `frames` has, four at least.
int frame_name_digits(int64_t frames);

}  // namespace record
