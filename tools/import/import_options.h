// SPDX-License-Identifier: MIT
#pragma once
// blob-import's command line:
//   MODEL [-o FILE] [--radius R] [--max-triangles N] [--smooth-angle DEG]
//         [--normals file|smooth|flat] [--up AXIS] [--front AXIS] [--double-sided]

#include <cstdint>
#include <string>

#include "command_line/parse_result.h"
#include "tools/import/settings.h"

namespace import {

extern const std::string kUsage;

// Where the vertex normals come from.
enum class NormalsChoice {
  automatic,  // the file's, unless it has none or only one per face: then smooth
  file,       // the file's, whatever they are (smooth where it has none)
  smooth,     // made smooth across edges within the smooth angle
  flat,       // made: each face its own
};

// A direction along one axis of the file: +x, +y, +z, -x, -y or -z.
struct Axis {
  int index = 1;  // 0 x, 1 y, 2 z
  int sign = 1;   // +1 or -1
};

struct ImportOptions {
  std::string model;                          // the file to read
  std::string output = "blob.x";              // the file to write
  double radius = kDefaultRadius;             // kMinRadius ... kMaxRadius
  int64_t max_triangles = 0;                  // 1 ... kMaxCount; 0: keep every triangle
  double smooth_angle = kDefaultSmoothAngle;  // degrees, 0 ... kMaxSmoothAngle
  NormalsChoice normals = NormalsChoice::automatic;
  Axis up{1, 1};     // the file's direction that is up on the screen
  Axis front{2, 1};  // the file's direction that faces the viewer; across `up`
  bool double_sided = false;
};

// Reads argv[1 ...] into `options` with getopt_long: a long option takes
// its value as the next word or after "=" (--radius=0.3), options and the
// model may come in any order, "--" ends the options, a repeated option's
// last value counts. Without --front, the front is +z, or -y when the up
// is +z (+y when it is -z).
command_line::ParseResult parse_import_options(int argc, char* const* argv, ImportOptions& options);

}  // namespace import
