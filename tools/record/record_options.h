// SPDX-License-Identifier: MIT
#pragma once
// blob-record's command line:
// [--frames N] [--png DIR] [--gif FILE] [--video FILE [--video-size WxH]]
// [--mesh FILE] [-h | --help] [--version].

#include <cstdint>
#include <string>

#include "command_line/parse_result.h"
#include "tools/record/settings.h"

namespace record {

extern const std::string kUsage;

struct RecordOptions {
  int64_t frames = kDefaultFrames;       // 1 ... kMaxFrames
  std::string png_folder;                // empty: no PNG frames
  std::string gif_file;                  // empty: no GIF
  std::string video_file;                // empty: no video; else ends in .mp4 or .webm
  int video_width = kDefaultVideoWidth;  // 4:3, even sides (valid_video_size)
  int video_height = kDefaultVideoHeight;
  std::string mesh_file;  // empty: the program's own blob.x
};

// Reads argv[1 ...] into `options` with getopt_long. Each option takes its
// value as the next word or after "=" (--frames=3); a repeated option's
// last value counts; -h or --help asks for the usage, --version for the
// version; the first of them or of the errors counts.
command_line::ParseResult parse_record_options(int argc, char* const* argv, RecordOptions& options);

}  // namespace record
