// SPDX-License-Identifier: MIT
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

// Work spread over the host's cores: a worker for every kFacesPerWorker
// faces of the mesh, up to the jobs' threads (a small mesh's stages cost more
// to hand out than to do), and kBandsPerWorker bands of the screen for each
// worker, so that bands finishing early leave work for the others.
constexpr int kFacesPerWorker = 640;
constexpr int kBandsPerWorker = 2;

// A mesh of at least this many faces is drawn on several workers in mesh
// order into keyed pictures (driver/keyed_drawing.h), without the sort and
// the bands: below it, clearing and merging the pictures costs more than
// the sort saves.
constexpr int kKeyedFaces = 10000;

// Band heights follow the work: a face weighs as much as this many of its
// rows (its set-up against a row's span).
constexpr int kBandFaceWeight = 4;

// The bands' face lists hold up to this many entries per face (a face is on
// every band it reaches); a frame needing more draws from the whole list.
constexpr int kBandEntriesPerFace = 2;

}  // namespace driver
