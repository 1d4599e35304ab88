// SPDX-License-Identifier: MIT
#pragma once
// Counters the benchmarks report besides the time per iteration.

#include <benchmark/benchmark.h>

namespace bench {

// Iterations per second (one iteration is one frame where this is used).
inline benchmark::Counter per_second() { return benchmark::Counter(1, benchmark::Counter::kIsIterationInvariantRate); }

// Time per one of the `count` things each iteration handles, in seconds: the
// output shows it with an SI prefix, so "25.1n" is 25.1 ns.
inline benchmark::Counter time_per(double count) {
  return benchmark::Counter(count, benchmark::Counter::kIsIterationInvariantRate | benchmark::Counter::kInvert);
}

}  // namespace bench
