// SPDX-License-Identifier: MIT
#include "geometry/sine_cosine.h"

#include <cstdint>
#include <cstring>

namespace geometry {
namespace {

// Minimax polynomials on [-pi/4, pi/4], from fdlibm's kernels:
// sin x = x + x^3 (S1 + x^2 (S2 + ...)), cos x = 1 - x^2/2 + x^4 (C1 + ...).
// The coefficients and the split of pi/2 below carry fdlibm's notice:
//
//   Copyright (C) 1993 by Sun Microsystems, Inc. All rights reserved.
//
//   Developed at SunSoft, a Sun Microsystems, Inc. business.
//   Permission to use, copy, modify, and distribute this
//   software is freely granted, provided that this notice
//   is preserved.
constexpr double S1 = -1.66666666666666324348e-01, S2 = 8.33333333332248946124e-03, S3 = -1.98412698298579493134e-04,
                 S4 = 2.75573137070700676789e-06, S5 = -2.50507602534068634195e-08, S6 = 1.58969099521155010221e-10;
constexpr double C1 = 4.16666666666666019037e-02, C2 = -1.38888888888741095749e-03, C3 = 2.48015872894767294178e-05,
                 C4 = -2.75573143513906633035e-07, C5 = 2.08757232129817482790e-09, C6 = -1.13596475577881948265e-11;

// pi/2 in three parts of 33 bits each, the last two with their tails: n *
// part is exact for |n| < 2^20.
constexpr double kTwoOverPi = 6.36619772367581382433e-01;
constexpr double kPiOver2Part1 = 1.57079632673412561417e+00;
constexpr double kPiOver2Part2 = 6.07710050630396597660e-11, kPiOver2Tail2 = 2.02226624879595063154e-21;
constexpr double kPiOver2Part3 = 2.02226624871116645580e-21, kPiOver2Tail3 = 8.47842766036889956997e-32;
constexpr double kPiOver4 = 7.85398163397448278999e-01;
constexpr double kRoundingShift = 6755399441055744.0;  // 1.5 * 2^52: adding it rounds to an integer
constexpr double kTiny = 7.450580596923828125e-9;      // 2^-27: sin x = x, cos x = 1 below

// sin(x + y) for |x + y| <= pi/4, y the tail of the reduced argument.
double kernel_sin(double x, double y) {
  const double z = x * x;
  const double v = z * x;
  const double r = S2 + z * (S3 + z * (S4 + z * (S5 + z * S6)));
  return x - ((z * (0.5 * y - v * r) - y) - v * S1);
}

// cos(x + y) for |x + y| <= pi/4.
double kernel_cos(double x, double y) {
  const double z = x * x;
  const double r = z * (C1 + z * (C2 + z * (C3 + z * (C4 + z * (C5 + z * C6)))));
  const double ax = x < 0 ? -x : x;
  if (ax < 0.3) return 1.0 - (0.5 * z - (z * r - x * y));
  // 1 - x^2/2 loses bits for larger x: take out a quarter of x (its high
  // word), or 0.28125, exactly first.
  double quarter;
  if (ax > 0.78125) {
    quarter = 0.28125;
  } else {
    uint64_t bits;
    std::memcpy(&bits, &ax, sizeof bits);
    bits = (bits - (uint64_t{2} << 52)) & 0xFFFFFFFF00000000ull;
    std::memcpy(&quarter, &bits, sizeof bits);
  }
  const double hz = 0.5 * z - quarter;
  const double a = 1.0 - quarter;
  return a - (hz - (z * r - x * y));
}

}  // namespace

SineCosine sine_cosine(double angle) {
  if (!(angle == angle) || angle - angle != 0.0) return {float(angle - angle), float(angle - angle)};
  const double magnitude = angle < 0 ? -angle : angle;
  if (magnitude < kTiny) return {float(angle), 1.0f};
  if (magnitude <= kPiOver4) return {float(kernel_sin(angle, 0.0)), float(kernel_cos(angle, 0.0))};

  // angle = n * pi/2 + (high + low), |high + low| <= pi/4, in three steps
  // that each take off a further part of n * pi/2.
  const double n = (angle * kTwoOverPi + kRoundingShift) - kRoundingShift;
  double r = angle - n * kPiOver2Part1;
  double t = r;
  double w = n * kPiOver2Part2;
  r = t - w;
  w = n * kPiOver2Tail2 - ((t - r) - w);
  t = r;
  w = n * kPiOver2Part3;
  r = t - w;
  w = n * kPiOver2Tail3 - ((t - r) - w);
  const double high = r - w;
  const double low = (r - high) - w;

  const double s = kernel_sin(high, low), c = kernel_cos(high, low);
  switch (static_cast<int64_t>(n) & 3) {
    case 0:
      return {float(s), float(c)};
    case 1:
      return {float(c), float(-s)};
    case 2:
      return {float(-s), float(-c)};
    default:
      return {float(-c), float(s)};
  }
}

}  // namespace geometry
