// SPDX-License-Identifier: MIT
// fast-paths-check: the rasterizer's fast paths as the x87 build compiles
// them (the DOS build's code), against the plain arithmetic: the batched
// corner conversion over the sweep of tests/raster/corner_conversion_cases.h,
// and the division by reciprocals at both ends of every run of equal
// quotients (see tests/raster/small_division_test.cpp); and each assembly
// routine against its C++ (assembly_checks.h). Exit status 0 when all
// agree, 1 otherwise.

#include <cstdint>
#include <cstdio>

#include "pc/x87_control.h"
#include "raster/small_division.h"
#include "tests/raster/corner_conversion_cases.h"
#include "tests/raster/x87_check/assembly_checks.h"

namespace {

int64_t division_mismatches() {
  int64_t mismatches = 0;
  const int32_t lowest = -(raster::kSmallNumeratorLimit - 1), highest = raster::kSmallNumeratorLimit - 1;
  for (int32_t d = 1; d < raster::kSmallDivisorLimit; ++d) {
    auto check = [&](int64_t n) {
      if (n < lowest || n > highest) return;
      // volatile: the division done at run time, as the rasterizer does it.
      volatile int32_t numerator = int32_t(n), divisor = d;
      if (raster::divide_small(numerator, divisor) != numerator / divisor && ++mismatches <= 5) {
        std::printf("%d / %d: %d\n", int(n), int(d), int(raster::divide_small(numerator, divisor)));
      }
    };
    for (int64_t start = 0; start <= highest; start += d) {
      check(start);
      check(start + d - 1);
      check(-start);
      check(-(start + d - 1));
    }
    check(-1);
    check(lowest);
  }
  return mismatches;
}

}  // namespace

int main() {
#if defined(__i386__)
  pc::set_x87_control_word();  // as BLOB.EXE runs
#endif
  const int64_t corners = corner_cases::corner_conversion_mismatches(stdout);
  const int64_t divisions = division_mismatches();
  const int64_t corners_x86 = assembly_checks::corner_mismatches(stdout);
  const int64_t small_faces = assembly_checks::small_face_mismatches(stdout);
  const int64_t transforms = assembly_checks::transform_mismatches(stdout);
  const int64_t presents = assembly_checks::present_mismatches(stdout);
  const int64_t sorts = assembly_checks::sort_mismatches(stdout);
  std::printf("corner conversions: %lld mismatches; small divisions: %lld mismatches\n",
              static_cast<long long>(corners), static_cast<long long>(divisions));
  std::printf("assembly against C++: corners %lld, small faces %lld, transform %lld, present %lld mismatches\n",
              static_cast<long long>(corners_x86), static_cast<long long>(small_faces),
              static_cast<long long>(transforms), static_cast<long long>(presents));
  std::printf("the depth sort against the stable sort in place: %lld mismatches\n", static_cast<long long>(sorts));
  return corners == 0 && divisions == 0 && corners_x86 == 0 && small_faces == 0 && transforms == 0 && presents == 0 &&
                 sorts == 0
             ? 0
             : 1;
}
