// SPDX-License-Identifier: MIT
#include "tools/import/import_options.h"

#include <charconv>
#include <cmath>
#include <optional>
#include <string>
#include <system_error>
#include <vector>

#include "command_line/options.h"
#include "command_line/parse_result.h"

#if defined(__EMSCRIPTEN__)
// Emscripten's C++ library has no std::from_chars for reals; fast_float's
// is the same function.
#include <fast_float/fast_float.h>
namespace real_chars = fast_float;
#else
namespace real_chars = std;
#endif

namespace import {

namespace {

// Turns blob-import's command line into a filled ImportOptions, or into an answer that stops the
// run. Each word the scanner yields goes through take_option, which checks its value with one of
// the small parsers and stores it at once; the first result other than run ends the reading. What
// hangs on several options, such as the default front, waits until the words are all read, since
// options come in any order. The codes here share one switch with the letter 'o', so they start at
// kFirstLongOnly and must differ from it.
enum LongOnly {
  kRadius = command_line::kFirstLongOnly,
  kMaxTriangles,
  kSmoothAngle,
  kNormals,
  kUp,
  kFront,
  kDoubleSided
};

// Both the scanner and the usage text read this table, so an option added here shows in the help,
// but it needs a case in take_option too. Limits and defaults are written out here and in the
// error messages: when a constant changes, these words must be changed by hand.
constexpr command_line::Option kOptions[] = {
    {"output", 'o', "FILE", "write FILE instead of blob.x"},
    {"radius", kRadius, "R",
     "fit the model in a sphere of radius R about the centre (0.001 to 1.9; default 0.37: "
     "on screen at every turn)"},
    {"max-triangles", kMaxTriangles, "N",
     "simplify to at most N triangles in all (1 to 2147483647), keeping the surface whole; "
     "with --double-sided, N/2 a side"},
    {"smooth-angle", kSmoothAngle, "DEG",
     "where normals are made, smooth across edges whose faces meet at DEG degrees or less "
     "(0 to 180, default 80)"},
    {"normals", kNormals, "WHICH",
     "file: the file's normals; smooth: made, smooth within the smooth angle; flat: made, "
     "one per face (default: the file's, unless it has none or one per face, as STL always "
     "has: then smooth)"},
    {"up", kUp, "AXIS",
     "the file's direction that is up: x, y, z, -x, -y or -z (default y; STL, 3MF, CAD and "
     "scans mostly have z)"},
    {"front", kFront, "AXIS",
     "the file's direction that faces you, across the up (default z; -y when the up is z, "
     "y when it is -z)"},
    {"double-sided", kDoubleSided, nullptr, "add every face turned round, for open models seen from behind"},
    command_line::kHelpOption,
    command_line::kVersionOption,
};

// A finite decimal real filling the whole of `text`, within [low, high].
bool parse_real(const char* text, double low, double high, double& value) {
  // from_chars takes a range, not a terminated string. The end also tells a number that fills the
  // word from one with something after it.
  const char* end = text;
  while (*end) ++end;
  double parsed = 0;
  const auto [stop, status] = real_chars::from_chars(text, end, parsed, real_chars::chars_format::general);
  // "0.3x" stops before the x and is refused, as is an empty word. from_chars also reads "inf" and
  // "nan", and a NaN would pass both comparisons below, being neither less nor greater than a
  // limit.
  if (status != std::errc() || stop != end || !std::isfinite(parsed)) return false;
  if (parsed < low || parsed > high) return false;
  value = parsed;
  return true;
}

// A whole decimal number of digits only, within [low, high].
bool parse_whole(const char* text, int64_t low, int64_t high, int64_t& value) {
  const char* end = text;
  while (*end) ++end;
  // from_chars would take a minus sign, so the first character must be a digit.
  if (text == end || *text < '0' || *text > '9') return false;
  int64_t parsed = 0;
  const auto [stop, status] = std::from_chars(text, end, parsed);
  // A number too big for 64 bits comes back as an error status, so it is refused and never wraps.
  if (status != std::errc() || stop != end || parsed < low || parsed > high) return false;
  value = parsed;
  return true;
}

// One of x, y, z, -x, -y, -z (a leading + allowed).
bool parse_axis(const std::string& text, Axis& axis) {
  size_t at = 0;
  int sign = 1;
  if (!text.empty() && (text[0] == '-' || text[0] == '+')) {
    sign = text[0] == '-' ? -1 : 1;
    at = 1;
  }
  // Just one letter may follow the sign. "-z" has size 2 with `at` 1 and passes; "", "-" and "zz"
  // fail on size, before text[at] is read.
  if (text.size() != at + 1 || text[at] < 'x' || text[at] > 'z') return false;
  // The letters are consecutive, so "-z" gives {2, -1}.
  axis = Axis{text[at] - 'x', sign};
  return true;
}

// file, smooth or flat.
bool parse_normals(const std::string& text, NormalsChoice& normals) {
  if (text == "file") {
    normals = NormalsChoice::file;
  } else if (text == "smooth") {
    normals = NormalsChoice::smooth;
  } else if (text == "flat") {
    normals = NormalsChoice::flat;
  } else {
    // The automatic choice has no word: it is what stays when the option is left out.
    return false;
  }
  return true;
}

}  // namespace

// The header's extern declaration makes this visible elsewhere; a const at namespace scope is
// otherwise private to its file.
const std::string kUsage =
    "usage: blob-import MODEL [-o FILE] [--radius R] [--max-triangles N]\n"
    "                   [--smooth-angle DEG] [--normals file|smooth|flat]\n"
    "                   [--up AXIS] [--front AXIS] [--double-sided]\n"
    "Turns a 3D model (OBJ, STL, PLY, glTF, FBX, 3DS, Collada, .x and the other\n"
    "formats Assimp reads) into a mesh file for blob: blob.x in this folder.\n" +
    command_line::option_lines(kOptions);

namespace {

using command_line::ParseResult;

// What the options say beyond `options` itself, settled once they are all read.
struct Given {
  // Kept apart from options.front because both its default and its check depend on the final up.
  Axis front;
  bool front_given = false;
};

// One option's word into `options` (or `given`); a bad value is said in the
// result.
ParseResult take_option(const command_line::Word& word, ImportOptions& options, Given& given) {
  const char* value = word.value;
  if (std::optional<ParseResult> common = command_line::common_answer(word)) return *common;
  switch (word.code) {
    case 'o':
      if (*value == '\0') return ParseResult::bad("--output needs a non-empty file name");
      options.output = value;
      break;
    case kRadius:
      // A failed parse leaves the radius as it was; a repeated option overwrites the earlier
      // value.
      if (!parse_real(value, kMinRadius, kMaxRadius, options.radius)) {
        return ParseResult::bad("--radius needs a number from 0.001 to 1.9, not '" + std::string(value) + "'");
      }
      break;
    case kMaxTriangles:
      if (!parse_whole(value, 1, kMaxCount, options.max_triangles)) {
        return ParseResult::bad("--max-triangles needs a whole number from 1 to 2147483647, not '" +
                                std::string(value) + "'");
      }
      break;
    case kSmoothAngle:
      if (!parse_real(value, 0.0, kMaxSmoothAngle, options.smooth_angle)) {
        return ParseResult::bad("--smooth-angle needs degrees from 0 to 180, not '" + std::string(value) + "'");
      }
      break;
    case kNormals:
      if (!parse_normals(value, options.normals)) {
        return ParseResult::bad("--normals needs file, smooth or flat, not '" + std::string(value) + "'");
      }
      break;
    case kUp:
      if (!parse_axis(value, options.up)) {
        return ParseResult::bad("--up needs x, y, z, -x, -y or -z, not '" + std::string(value) + "'");
      }
      break;
    case kFront:
      if (!parse_axis(value, given.front)) {
        return ParseResult::bad("--front needs x, y, z, -x, -y or -z, not '" + std::string(value) + "'");
      }
      given.front_given = true;
      break;
    case kDoubleSided:
      options.double_sided = true;
      break;
  }
  // Here run means only that the reading may go on.
  return ParseResult::run();
}

// The one model named among the words that are not options.
ParseResult take_model(const std::vector<std::string>& models, ImportOptions& options) {
  if (models.empty()) return ParseResult::bad("no model named");
  if (models.size() > 1) {
    return ParseResult::bad("one model at a time, not '" + models[0] + "' and '" + models[1] + "'");
  }
  if (models[0].empty()) return ParseResult::bad("the model's name is empty");
  options.model = models[0];
  return ParseResult::run();
}

// The front: as given, across the up; else +z, or -y when the up is +z (+y
// when it is -z).
ParseResult settle_front(const Given& given, ImportOptions& options) {
  if (!given.front_given) {
    // Up +z gives {1, -1}, which is -y; up -z gives {1, 1}, which is +y. For an up along x or y,
    // +z is across it already.
    options.front = options.up.index == 2 ? Axis{1, -options.up.sign} : Axis{2, 1};
    return ParseResult::run();
  }
  // Only the axis is compared, so up y with front -y is refused as well.
  if (given.front.index == options.up.index) return ParseResult::bad("--front must be across --up, not along it");
  options.front = given.front;
  return ParseResult::run();
}

// The options that cannot go together.
ParseResult check_together(const ImportOptions& options) {
  // A limit of 1 cannot be shared by two sides. 0 means no limit and passes.
  if (options.double_sided && options.max_triangles == 1) {
    return ParseResult::bad("--double-sided writes two triangles for each one: --max-triangles must be at least 2");
  }
  return ParseResult::run();
}

}  // namespace

ParseResult parse_import_options(int argc, char* const* argv, ImportOptions& options) {
  Given given;
  // Options may stand after the model's name.
  command_line::Scanner scanner(argc, argv, kOptions, true);
  for (command_line::Word word; (word = scanner.next()).code != command_line::kEnd;) {
    // Options taken before a stopping answer stay written, so the caller must look at the result
    // before using them.
    if (ParseResult taken = take_option(word, options, given); taken.action != ParseResult::Action::run) {
      return taken;
    }
  }
  // The operands are asked for after the loop has run to its end. Each later step runs only if the
  // one before passed, so the first problem is the one reported.
  ParseResult result = take_model(scanner.operands(), options);
  if (result.action == ParseResult::Action::run) result = settle_front(given, options);
  if (result.action == ParseResult::Action::run) result = check_together(options);
  return result;
}

}  // namespace import
