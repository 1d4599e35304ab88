#include "tools/import/import_options.h"

#include <getopt.h>

#include <charconv>
#include <cmath>
#include <system_error>

#if defined(__EMSCRIPTEN__)
// Emscripten's C++ library has no std::from_chars for reals; fast_float's
// is the same function.
#include <fast_float/fast_float.h>
namespace real_chars = fast_float;
#else
namespace real_chars = std;
#endif

namespace import {

const char kUsage[] =
    "usage: blob-import MODEL [-o FILE] [--radius R] [--max-triangles N]\n"
    "                   [--smooth-angle DEG] [--double-sided]\n"
    "Makes a 3D model (OBJ, STL, PLY, glTF, FBX, 3DS, Collada, .x and the other\n"
    "formats Assimp reads) into the mesh blob shows: blob.x in this folder.\n"
    "  -o, --output FILE   write FILE instead of blob.x\n"
    "  --radius R          fit the model in a sphere of radius R about the centre\n"
    "                      (0.001 to 1.9; default 0.37: on screen at every turn)\n"
    "  --max-triangles N   simplify to at most N triangles (1 to 2147483647)\n"
    "  --smooth-angle DEG  where the file has no normals, smooth across edges whose\n"
    "                      faces meet at DEG degrees or less (0 to 180, default 80)\n"
    "  --double-sided      add every face turned round, for open models seen from\n"
    "                      behind\n"
    "  -h, --help          show this text\n"
    "  --version           show the version\n";

namespace {

enum LongOnly { kRadius = 256, kMaxTriangles, kSmoothAngle, kDoubleSided, kVersionOption };

const option kOptions[] = {
    {"output", required_argument, nullptr, 'o'},
    {"radius", required_argument, nullptr, kRadius},
    {"max-triangles", required_argument, nullptr, kMaxTriangles},
    {"smooth-angle", required_argument, nullptr, kSmoothAngle},
    {"double-sided", no_argument, nullptr, kDoubleSided},
    {"help", no_argument, nullptr, 'h'},
    {"version", no_argument, nullptr, kVersionOption},
    {nullptr, 0, nullptr, 0},
};

// A finite decimal real filling the whole of `text`, within [low, high].
bool parse_real(const char* text, double low, double high, double& value) {
  const char* end = text;
  while (*end) ++end;
  double parsed = 0;
  const auto [stop, status] = real_chars::from_chars(text, end, parsed, real_chars::chars_format::general);
  if (status != std::errc() || stop != end || !std::isfinite(parsed)) return false;
  if (parsed < low || parsed > high) return false;
  value = parsed;
  return true;
}

// A whole decimal number of digits only, within [low, high].
bool parse_whole(const char* text, int64_t low, int64_t high, int64_t& value) {
  const char* end = text;
  while (*end) ++end;
  if (text == end || *text < '0' || *text > '9') return false;
  int64_t parsed = 0;
  const auto [stop, status] = std::from_chars(text, end, parsed);
  if (status != std::errc() || stop != end || parsed < low || parsed > high) return false;
  value = parsed;
  return true;
}

}  // namespace

ParseResult parse_import_options(int argc, char* const* argv, ImportOptions& options,
                                 std::string& error) {
  opterr = 0;  // the messages are ours
  optind = 0;  // a fresh scan, also when called more than once
  for (;;) {
    const int code = getopt_long(argc, argv, ":o:h", kOptions, nullptr);
    if (code == -1) break;
    // The option in question, for the messages: a long one as written, a
    // short one by its letter.
    const std::string last = optind > 0 && optind <= argc ? argv[optind - 1] : "";
    const bool short_in_question = (code == '?' || code == ':') && optopt > 0 && optopt < 256 &&
                                   last.compare(0, 2, "--") != 0;
    const std::string word = short_in_question ? std::string("-") + char(optopt) : last;
    switch (code) {
      case 'h':
        return ParseResult::help;
      case kVersionOption:
        return ParseResult::version;
      case 'o':
        if (*optarg == '\0') {
          error = "--output needs a non-empty file name";
          return ParseResult::bad;
        }
        options.output = optarg;
        break;
      case kRadius:
        if (!parse_real(optarg, kMinRadius, kMaxRadius, options.radius)) {
          error = "--radius needs a number from 0.001 to 1.9, not '" + std::string(optarg) + "'";
          return ParseResult::bad;
        }
        break;
      case kMaxTriangles:
        if (!parse_whole(optarg, 1, kMaxCount, options.max_triangles)) {
          error = "--max-triangles needs a whole number from 1 to 2147483647, not '" +
                  std::string(optarg) + "'";
          return ParseResult::bad;
        }
        break;
      case kSmoothAngle:
        if (!parse_real(optarg, 0.0, kMaxSmoothAngle, options.smooth_angle)) {
          error = "--smooth-angle needs degrees from 0 to 180, not '" + std::string(optarg) + "'";
          return ParseResult::bad;
        }
        break;
      case kDoubleSided:
        options.double_sided = true;
        break;
      case ':':
        error = word.substr(0, word.find('=')) + " needs a value";
        return ParseResult::bad;
      default:
        error = optopt >= 256 || (optopt > 0 && word.compare(0, 2, "--") == 0 && word.find('=') != std::string::npos)
                    ? "'" + word + "' takes no value"
                    : "unknown option '" + word + "'";
        return ParseResult::bad;
    }
  }
  if (optind >= argc) {
    error = "no model named";
    return ParseResult::bad;
  }
  if (argc - optind > 1) {
    error = "one model at a time, not '" + std::string(argv[optind]) + "' and '" +
            std::string(argv[optind + 1]) + "'";
    return ParseResult::bad;
  }
  options.model = argv[optind];
  if (options.model.empty()) {
    error = "the model's name is empty";
    return ParseResult::bad;
  }
  if (options.double_sided && options.max_triangles == 1) {
    error = "--double-sided writes two triangles for each one: --max-triangles must be at least 2";
    return ParseResult::bad;
  }
  return ParseResult::run;
}

}  // namespace import
