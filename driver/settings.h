#pragma once
// The demo's fixed parameters: it has no configuration.

namespace driver {

constexpr const char* kMeshFileName = "blob.x";

// The turn per frame (radians) and the projection.
constexpr float kAngleA = 0.03f;
constexpr float kAngleB = 0.05f;
constexpr float kAngleC = 0.02f;
constexpr float kEyeDistance = 2.0f;
constexpr float kProjectionScale = 600.0f;

// Drawing far to near prefetches the memory of the faces ahead:
// face records twice this many entries ahead, their corners' vertices this
// many ahead (when the records have come in). Large meshes draw twice as fast.
constexpr int kPrefetchDistance = 8;

}  // namespace driver
