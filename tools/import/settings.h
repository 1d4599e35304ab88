// SPDX-License-Identifier: MIT
#pragma once
// blob-import's fixed values.

#include <cstdint>

#include "driver/settings.h"
#include "geometry/settings.h"
#include "mesh/settings.h"

namespace import {

// What blob-import answers to --version, after its name.
constexpr const char* kVersion = "1.0";

// The program looks at the origin from kEyeDistance in front of it, with
// kProjectionScale pixels a unit across and kProjectionScale * kAspect down,
// and kScreenCentreY rows above and below the centre. A sphere of radius R
// about the origin, seen from distance d, fills a cone of half-angle
// asin(R / d): its rows reach kScreenCentreY +- scale * aspect * R / sqrt(d^2 - R^2).
// Whatever the turn, a model inside that sphere stays on screen while this
// stays within the rows (the columns leave more room). Solved for R:
//   R^2 < d^2 h^2 / ((scale * aspect)^2 + h^2), about 0.4079^2.
constexpr double kEyeDistance = driver::kEyeDistance;
constexpr double kRowsPerUnit = driver::kProjectionScale * geometry::kAspect;
constexpr double kHalfRows = geometry::kScreenCentreY;
constexpr double kLargestOnScreenRadiusSquared =
    kEyeDistance * kEyeDistance * kHalfRows * kHalfRows / (kRowsPerUnit * kRowsPerUnit + kHalfRows * kHalfRows);

// The default radius is the stock blob's: about 9 rows clear at the top and
// the bottom of the screen at every turn.
constexpr double kDefaultRadius = 0.37;
static_assert(kDefaultRadius * kDefaultRadius < kLargestOnScreenRadiusSquared);

// --radius must leave the whole model in front of the eye.
constexpr double kMinRadius = 0.001;
constexpr double kMaxRadius = 1.9;

// Faces whose normals differ by more than this many degrees meet at a
// crease when the file gives no normals (a cube keeps flat sides).
constexpr double kDefaultSmoothAngle = 80.0;
constexpr double kMaxSmoothAngle = 180.0;

// Simplifying keeps the file's creases while it moves the surface by at
// most this fraction of the model's extent; further, it lets them go.
constexpr double kSimplifyError = 0.01;
// Simplifying keeps a crease only where it runs as one line along at least
// kMinCreaseEdges edges, and along an eighth (kCreaseLineShare) of the
// edges a line across the model crosses (about the square root of its
// faces): shorter ones are a scan's noise, faces at sharp angles here and
// there, which kept would hold the simplifier back from a smooth surface
// and leave jagged facets on it.
constexpr int64_t kMinCreaseEdges = 8;
constexpr double kCreaseLineShare = 1.0 / 8;

// A vertex normal that leans further than this many degrees from the faces
// about it once they are simplified is made again from them.
constexpr double kNormalFitAngle = 30.0;

// What the program's reader can address: int32 counts, and no file larger
// than mesh::kMaxTextBytes.
constexpr int64_t kMaxCount = INT32_MAX;
constexpr int64_t kMaxFileBytes = int64_t(mesh::kMaxTextBytes);

// The fewest bytes a vertex line and a face line take in the writer's
// layout ("0.000000;0.000000;0.000000;,\n" and "3;0,0,0;,\n"); each vertex
// is written twice (position and normal) and each face twice.
constexpr int64_t kMinVertexLineBytes = 29;
constexpr int64_t kMinFaceLineBytes = 10;

// The process that reads a model may take this much address space, plus
// kReadMemoryPerFileByte for each byte of the file, and its own stack.
constexpr int64_t kReadMemoryFloor = int64_t(1) << 30;
constexpr int64_t kReadMemoryPerFileByte = 48;
constexpr int64_t kReadStackBytes = int64_t(256) << 20;
// And this many seconds of processor time, plus one for each
// kReadBytesPerSecond of the file.
constexpr int64_t kReadSecondsFloor = 60;
constexpr int64_t kReadBytesPerSecond = int64_t(1) << 20;
// And is ended after this many times those seconds of waiting for it.
constexpr int64_t kReadWaitFactor = 2;

}  // namespace import
