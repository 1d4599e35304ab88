// SPDX-License-Identifier: MIT
#pragma once
// The projection's fixed constants.

namespace geometry {

// Screen position of the view axis: added after scaling.
constexpr double kScreenCentreX = 160.0;
constexpr double kScreenCentreY = 100.0;

// Vertical scale relative to horizontal (the 320 x 200 pixels are not square).
constexpr double kAspect = 0.8;

// The single-precision value of 1/3: multiplies the sum of a face's three depths.
constexpr float kThird = 0.33333334f;

}  // namespace geometry
