#pragma once
// blob-import's command line:
//   MODEL [-o FILE] [--radius R] [--max-triangles N] [--smooth-angle DEG] [--double-sided]

#include <cstdint>
#include <string>

#include "tools/import/settings.h"

namespace import {

extern const char kUsage[];

struct ImportOptions {
  std::string model;                          // the file to read
  std::string output = "blob.x";              // the file to write
  double radius = kDefaultRadius;             // kMinRadius ... kMaxRadius
  int64_t max_triangles = 0;                  // 1 ... kMaxCount; 0: keep every triangle
  double smooth_angle = kDefaultSmoothAngle;  // degrees, 0 ... kMaxSmoothAngle
  bool double_sided = false;
};

enum class ParseResult { run, help, version, bad };

// Reads argv[1 ...] into `options` with getopt_long: a long option takes
// its value as the next word or after "=" (--radius=0.3), options and the
// model may come in any order, "--" ends the options, a repeated option's
// last value counts. On `bad`, `error` says why.
ParseResult parse_import_options(int argc, char* const* argv, ImportOptions& options,
                                 std::string& error);

}  // namespace import
