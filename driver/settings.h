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

}  // namespace driver
