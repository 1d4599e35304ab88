// SPDX-License-Identifier: MIT
#include "tools/record/record_options.h"

#include "command_line/options.h"
#include "command_line/parse_result.h"
#include "tools/record/video_writer.h"

namespace record {

namespace {

// A whole number 1 ... kMaxFrames written in decimal digits only.
bool parse_frames(const std::string& text, int64_t& frames) {
  // Ten digits make at most 9999999999, which fits int64_t, so the sum below cannot overflow.
  // Leading zeros count towards the length: 0000000070 is read as 70, but one more zero is
  // refused.
  if (text.empty() || text.size() > 10) return false;
  int64_t value = 0;
  for (char c : text) {
    if (c < '0' || c > '9') return false;
    value = value * 10 + (c - '0');
  }
  if (value < 1 || value > kMaxFrames) return false;
  // Set only once the whole text has passed, so a refused value leaves frames as it was.
  frames = value;
  return true;
}

// "WxH" (or "WXH") with W and H in decimal digits, a valid video size.
bool parse_video_size(const std::string& text, int& width, int& height) {
  const size_t x = text.find_first_of("xX");
  // Each side must have one to five digits, so at most 99999, which fits an int. For 1280x960, x
  // is 4 and 8 - 4 - 1 = 3 digits follow it. A second x ends up in the height's digits and is
  // refused there.
  if (x == std::string::npos || x == 0 || x > 5 || text.size() - x - 1 > 5 || x + 1 == text.size()) return false;
  int sides[2] = {0, 0};
  for (int i = 0; i < 2; ++i) {
    const std::string digits = i == 0 ? text.substr(0, x) : text.substr(x + 1);
    for (char c : digits) {
      if (c < '0' || c > '9') return false;
      sides[i] = sides[i] * 10 + (c - '0');
    }
  }
  if (!valid_video_size(sides[0], sides[1])) return false;
  width = sides[0];
  height = sides[1];
  return true;
}

// Each code ties a row of kOptions to a case of the switch in parse_record_options, so a new
// option needs all three.
enum OptionCode { kFrames = command_line::kFirstLongOnly, kPng, kGif, kVideo, kVideoSize, kMesh };

// The scanner and the usage text both read this table, so what is accepted and what is listed stay
// the same.
constexpr command_line::Option kOptions[] = {
    {"frames", kFrames, "N", "frames to run, 1 to 2147483647"},
    {"png", kPng, "DIR",
     "write DIR/frame-0001.png ... (four digits, or as many as N has); DIR and its "
     "parents are made if missing, and frame files of an earlier run that this one "
     "did not write are removed"},
    {"gif", kGif, "FILE",
     "write the frames as an animated GIF that loops for ever; the folders on FILE's "
     "path are made if missing"},
    {"video", kVideo, "FILE",
     "write the frames as a video at the PC's 70.086 frames a second: H.264 if FILE "
     "ends in .mp4, VP9 if in .webm"},
    {"video-size", kVideoSize, "WxH", "the video's picture, 4:3 with even sides (default 1280x960)"},
    {"mesh", kMesh, "FILE", "read FILE instead of blob.x"},
    command_line::kHelpOption,
    command_line::kVersionOption,
};

}  // namespace

// kOptions is constexpr and thus ready before this string is built at program start.
const std::string kUsage =
    "usage: blob-record [--frames N] [--png DIR] [--gif FILE] [--video FILE]\n"
    "                   [--video-size WxH] [--mesh FILE]\n"
    "Runs blob in this folder, headless and in virtual time, and presses a key\n"
    "after N frames (default 70).\n" +
    command_line::option_lines(kOptions) +
    "The GIF lasts as long as the recording (N frames of 1/70.087 s, rounded to\n"
    "whole centiseconds), cut into as many frames of at least 2 cs as fit; each\n"
    "GIF frame shows the demo frame on the screen when it starts, so frames are\n"
    "left out evenly. A recording cut short (a write error, Ctrl+C) leaves a GIF\n"
    "of the frames written so far, and a video of them (none without a frame).\n"
    "A video is never left half written: one that cannot be ended is removed.\n"
    "On a terminal, a long recording shows its progress on standard error.\n"
    "What was written is said on standard error; standard output is the\n"
    "program's. Exit status 0; 1 when the mesh could not be read (the program's\n"
    "message says why; the frames are still written) or writing failed; 2 for a\n"
    "bad command line.\n";

// Values go into options as the words are read, so after any result but run() some may already be
// changed. No option is checked against another: --video-size without --video is accepted and its
// size goes unused.
command_line::ParseResult parse_record_options(int argc, char* const* argv, RecordOptions& options) {
  using command_line::ParseResult;
  command_line::Scanner scanner(argc, argv, kOptions);
  for (command_line::Word word; (word = scanner.next()).code != command_line::kEnd;) {
    const std::string value = word.value != nullptr ? word.value : "";
    // Answers common to the command lines come before this program's own options, and one that is
    // given ends the reading at once.
    if (std::optional<ParseResult> common = command_line::common_answer(word)) return *common;
    switch (word.code) {
      case kFrames:
        if (!parse_frames(value, options.frames)) {
          return ParseResult::bad("--frames needs a whole number from 1 to 2147483647, not '" + value + "'");
        }
        break;
      case kVideo:
        // The ending selects the format, so an unsuitable name is refused here, before any
        // recording starts.
        if (video_format_for(value) == VideoFormat::none) {
          return ParseResult::bad("--video needs a file name ending in .mp4 or .webm, not '" + value + "'");
        }
        options.video_file = value;
        break;
      case kVideoSize:
        if (!parse_video_size(value, options.video_width, options.video_height)) {
          return ParseResult::bad(
              "--video-size needs a 4:3 size with even sides from 320x240 to 3840x2880, such as 1280x960, not '" +
              value + "'");
        }
        break;
      case kPng:
      case kGif:
      case kMesh:
        // An empty name in RecordOptions means that the output is off or the default mesh is used,
        // so --gif= would otherwise silently record no GIF.
        if (value.empty()) {
          // Names the option without its value: --png= is cut to --png, while a word without =
          // stays whole, as find then gives npos.
          return ParseResult::bad(word.as_written.substr(0, word.as_written.find('=')) + " needs a non-empty name");
        }
        (word.code == kPng ? options.png_folder : word.code == kGif ? options.gif_file : options.mesh_file) = value;
        break;
    }
  }
  // Looked at after all options, so a bad option is reported before a stray word.
  if (const auto rest = scanner.operands(); !rest.empty()) {
    return ParseResult::bad("unexpected argument '" + rest[0] + "'");
  }
  return ParseResult::run();
}

}  // namespace record
