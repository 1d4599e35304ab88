// SPDX-License-Identifier: MIT
#pragma once
// Recorded frames as one video through FFmpeg's libraries: H.264 in MP4 or
// VP9 in WebM, chosen by the file's extension. Frames follow each other at
// the PC's refresh rate (kVideoFrameRate, an exact fraction), each picture
// enlarged to a 4:3 size with square pixels by the window's sharp scaling,
// and its colours (the DAC's, widened to 8 bits) converted with and tagged
// as full-range BT.709.
//
// The video is written to `path` + ".tmp" and renamed to `path` only once
// it is whole: the file at `path` is a playable video or is not touched. A
// video without frames, or one whose writing failed, is removed, and so is
// the part file however the process ends (process_end/temporary_file.h).

#include <cstdint>
#include <memory>
#include <string>

#include "process_end/temporary_file.h"
#include "tools/record/settings.h"

struct AVCodec;

namespace record {

enum class VideoFormat { none, mp4, webm };

// The format that `path`'s extension names: .mp4 or .webm, in either case.
VideoFormat video_format_for(const std::string& path);

// Whether `width` x `height` can be a video's size: 4:3, both even (the
// colour planes are half size), from kMinVideoWidth to kMaxVideoWidth wide.
bool valid_video_size(int width, int height);

class VideoWriter {
 public:
  VideoWriter();
  VideoWriter(const VideoWriter&) = delete;
  VideoWriter& operator=(const VideoWriter&) = delete;
  ~VideoWriter();  // a video not closed is removed

  // Starts the video at `path` (its extension names the format) at
  // `width` x `height` (valid_video_size). False on failure, with error()
  // saying why.
  bool open(const std::string& path, int width, int height);

  // Appends a frame of `pixels` (320 x 200 palette indices) coloured by
  // `dac` (256 entries of 6-bit red, green, blue). False on failure, after
  // which nothing more is written.
  bool add_frame(const uint8_t* pixels, const uint8_t* dac);

  // Ends the video and puts it at its name; without frames, or after a
  // failure, leaves no file. False on failure (also on an earlier one).
  bool close();

  int64_t frames() const { return frames_; }
  const std::string& error() const { return error_; }

 private:
  struct Encoder;
  // The steps of open(): the encoder set up, the part file begun, the
  // picture and its conversion made ready.
  bool start_encoder(const AVCodec& codec, int width, int height);
  bool start_file();
  bool start_pictures(int width, int height);
  bool refuse(const std::string& why);  // before anything is made
  bool fail(const std::string& what, int av_error);
  void discard();

  std::string path_, part_;
  VideoFormat format_ = VideoFormat::none;
  std::string error_;
  std::unique_ptr<Encoder> encoder_;
  process_end::TemporaryFile part_file_;  // part_, while it is this writer's
  int64_t frames_ = 0;
  bool failed_ = false;
};

}  // namespace record
