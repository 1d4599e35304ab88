// SPDX-License-Identifier: MIT
// The math functions the program uses. The x87 runs at 53-bit precision
// (start.cpp), so FSQRT gives the correctly rounded double, as the host's
// sqrt does. Sines and cosines come from geometry/, not from here.

#include <cmath>

extern "C" {

double sqrt(double x) {
  asm("fsqrt" : "+t"(x));
  return x;
}

double fabs(double x) {
  asm("fabs" : "+t"(x));
  return x;
}

float fabsf(float x) {
  asm("fabs" : "+t"(x));
  return x;
}

}  // extern "C"
