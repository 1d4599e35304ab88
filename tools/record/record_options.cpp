#include "tools/record/record_options.h"

#include <cstring>

namespace record {

const char kUsage[] =
    "usage: blob-record [--frames N] [--png DIR] [--gif FILE]\n"
    "Runs blob in this folder, headless and in virtual time, and presses a key\n"
    "after N frames (default 70).\n"
    "  --frames N   frames to run, 1 to 2147483647\n"
    "  --png DIR    write DIR/frame-0001.png ... (DIR is made if missing)\n"
    "  --gif FILE   write the frames as an animated GIF\n";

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

}  // namespace

ParseResult parse_record_options(int argc, const char* const* argv, RecordOptions& options,
                                 std::string& error) {
  for (int i = 1; i < argc; ++i) {
    const std::string word = argv[i];
    if (word == "--help" || word == "-h") return ParseResult::help;

    const size_t equals = word.find('=');
    const std::string name = word.substr(0, equals);
    if (name != "--frames" && name != "--png" && name != "--gif") {
      error = "unknown argument '" + word + "'";
      return ParseResult::bad;
    }
    std::string value;
    if (equals != std::string::npos) {
      value = word.substr(equals + 1);
    } else if (i + 1 < argc) {
      value = argv[++i];
    } else {
      error = name + " needs a value";
      return ParseResult::bad;
    }

    if (name == "--frames") {
      if (!parse_frames(value, options.frames)) {
        error = "--frames needs a whole number from 1 to 2147483647, not '" + value + "'";
        return ParseResult::bad;
      }
    } else if (value.empty()) {
      error = name + " needs a non-empty name";
      return ParseResult::bad;
    } else if (name == "--png") {
      options.png_folder = value;
    } else {
      options.gif_file = value;
    }
  }
  return ParseResult::run;
}

}  // namespace record
