#include "tools/record/record_options.h"

#include <getopt.h>

namespace record {

const char kUsage[] =
    "usage: blob-record [--frames N] [--png DIR] [--gif FILE] [--mesh FILE]\n"
    "Runs blob in this folder, headless and in virtual time, and presses a key\n"
    "after N frames (default 70).\n"
    "  --frames N   frames to run, 1 to 2147483647\n"
    "  --png DIR    write DIR/frame-0001.png ... (four digits, or as many as N\n"
    "               has); DIR and its parents are made if missing, and frame\n"
    "               files of an earlier run that this one did not write are removed\n"
    "  --gif FILE   write the frames as an animated GIF that loops for ever; the\n"
    "               folders on FILE's path are made if missing\n"
    "  --mesh FILE  read FILE instead of blob.x\n"
    "  -h, --help   show this and exit\n"
    "  --version    show the version and exit\n"
    "The GIF lasts as long as the recording (N frames of 1/70.087 s, rounded to\n"
    "whole centiseconds), cut into as many frames of at least 2 cs as fit; each\n"
    "GIF frame shows the demo frame on the screen when it starts, so frames are\n"
    "left out evenly. A recording cut short (a write error, Ctrl+C) leaves a GIF\n"
    "of the frames written so far. What was written is said on standard error;\n"
    "standard output is the program's. Exit status 0; 1 when the mesh could not\n"
    "be read (the program's message says why; the frames are still written) or\n"
    "writing failed; 2 for a bad command line.\n";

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

enum OptionCode { kFrames = 256, kPng, kGif, kMesh, kVersion };

const option kOptions[] = {
    {"frames", required_argument, nullptr, kFrames},
    {"png", required_argument, nullptr, kPng},
    {"gif", required_argument, nullptr, kGif},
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
