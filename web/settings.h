// SPDX-License-Identifier: MIT
#pragma once
// The page's fixed values.

#include <cstdint>

namespace web {

// An animation frame that comes later than this after the one before ends a
// stall (a busy page): the time beyond it is not made up.
constexpr int64_t kMaxAnimationStepNs = 100'000'000;

// In virtual time the program lets the page draw and handle its events after
// this much wall-clock time, so that a long run keeps the page alive.
constexpr double kVirtualTimeSliceMs = 50.0;

// The largest side, in pixels, of the prescaled picture the page draws.
constexpr int kPrescaleLimit = 8192;

}  // namespace web
