#include "tools/record/record_options.h"

#include <getopt.h>

#include "tools/record/video_writer.h"

namespace record {

const char kUsage[] =
    "usage: blob-record [--frames N] [--png DIR] [--gif FILE] [--video FILE]\n"
    "                   [--video-size WxH] [--mesh FILE]\n"
    "Runs blob in this folder, headless and in virtual time, and presses a key\n"
    "after N frames (default 70).\n"
    "  --frames N   frames to run, 1 to 2147483647\n"
    "  --png DIR    write DIR/frame-0001.png ... (four digits, or as many as N\n"
    "               has); DIR and its parents are made if missing, and frame\n"
    "               files of an earlier run that this one did not write are removed\n"
    "  --gif FILE   write the frames as an animated GIF that loops for ever; the\n"
    "               folders on FILE's path are made if missing\n"
    "  --video FILE write the frames as a video at the PC's 70.086 frames a\n"
    "               second: H.264 if FILE ends in .mp4, VP9 if in .webm\n"
    "  --video-size WxH\n"
    "               the video's picture, 4:3 with even sides (default 1280x960)\n"
    "  --mesh FILE  read FILE instead of blob.x\n"
    "  -h, --help   show this and exit\n"
    "  --version    show the version and exit\n"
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

namespace {

// A whole number 1 ... kMaxFrames written in decimal digits only.
bool parse_frames(const std::string& text, int64_t& frames) {
  if (text.empty() || text.size() > 10) return false;
  int64_t value = 0;
  for (char c : text) {
    if (c < '0' || c > '9') return false;
    value = value * 10 + (c - '0');
  }
  if (value < 1 || value > kMaxFrames) return false;
  frames = value;
  return true;
}

// "WxH" (or "WXH") with W and H in decimal digits, a valid video size.
bool parse_video_size(const std::string& text, int& width, int& height) {
  const size_t x = text.find_first_of("xX");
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

enum OptionCode { kFrames = 256, kPng, kGif, kVideo, kVideoSize, kMesh, kVersion };

const option kOptions[] = {
    {"frames", required_argument, nullptr, kFrames},
    {"png", required_argument, nullptr, kPng},
    {"gif", required_argument, nullptr, kGif},
    {"video", required_argument, nullptr, kVideo},
    {"video-size", required_argument, nullptr, kVideoSize},
    {"mesh", required_argument, nullptr, kMesh},
    {"help", no_argument, nullptr, 'h'},
    {"version", no_argument, nullptr, kVersion},
    {nullptr, 0, nullptr, 0},
};

}  // namespace

ParseResult parse_record_options(int argc, const char* const* argv, RecordOptions& options,
                                 std::string& error) {
  // "+": stop at the first word that is not an option, so argv is never
  // reordered; ":": a missing value is told apart from an unknown option.
  char* const* words = const_cast<char* const*>(argv);
  optind = 0;  // a fresh scan, also when called again
  opterr = 0;
  int index = 0;
  for (int c; (c = getopt_long(argc, words, "+:h", kOptions, &index)) != -1;) {
    const std::string word = argv[optind - 1];  // the last word taken
    const std::string value = optarg != nullptr ? optarg : "";
    switch (c) {
      case 'h':
        return ParseResult::help;
      case kVersion:
        return ParseResult::version;
      case ':':
        error = word.substr(0, word.find('=')) + " needs a value";
        return ParseResult::bad;
      case kFrames:
        if (!parse_frames(value, options.frames)) {
          error = "--frames needs a whole number from 1 to 2147483647, not '" + value + "'";
          return ParseResult::bad;
        }
        break;
      case kVideo:
        if (video_format_for(value) == VideoFormat::none) {
          error = "--video needs a file name ending in .mp4 or .webm, not '" + value + "'";
          return ParseResult::bad;
        }
        options.video_file = value;
        break;
      case kVideoSize:
        if (!parse_video_size(value, options.video_width, options.video_height)) {
          error = "--video-size needs a 4:3 size with even sides from 320x240 to 3840x2880, such as "
                  "1280x960, not '" + value + "'";
          return ParseResult::bad;
        }
        break;
      case kPng:
      case kGif:
      case kMesh:
        if (value.empty()) {
          error = std::string("--") + kOptions[index].name + " needs a non-empty name";
          return ParseResult::bad;
        }
        (c == kPng ? options.png_folder : c == kGif ? options.gif_file : options.mesh_file) = value;
        break;
      default:
        error = "unknown option '" + word + "'";
        return ParseResult::bad;
    }
  }
  if (optind < argc) {
    error = std::string("unexpected argument '") + argv[optind] + "'";
    return ParseResult::bad;
  }
  return ParseResult::run;
}

}  // namespace record
