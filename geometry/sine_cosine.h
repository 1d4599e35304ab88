// SPDX-License-Identifier: MIT
#pragma once
// The sine and cosine of an angle, rounded to single precision, the same on
// every build: the host's libm, the x87 (whose FSIN differs in the last bit)
// and the web page all compute them here, in double precision arithmetic
// only, so that every PC turns the mesh by the same matrix.
//
// The results equal float(std::sin(angle)) and float(std::cos(angle)) of the
// host's C library for |angle| < 2^19 * pi/2 (tests/geometry); beyond that
// the argument reduction loses precision.

namespace geometry {

struct SineCosine {
  float sine;
  float cosine;
};

SineCosine sine_cosine(double angle);

}  // namespace geometry
