// SPDX-License-Identifier: MIT
// blob_bench: Google Benchmark's command line (--benchmark_filter=... and
// the rest) over the frame, its stages and the start-up. The generated
// meshes are made on first use in a scratch folder, removed at the end.

#include <benchmark/benchmark.h>

#include <algorithm>
#include <cstdlib>
#include <string>
#include <thread>
#include <vector>

#include "bench/bench_meshes.h"
#include "bench/benchmarks.h"

namespace {

// Each benchmark first runs this long untimed unless the command line says
// otherwise: the first one measured in a process runs slow while the
// processor's clock and caches settle.
constexpr const char* kWarmUp = "--benchmark_min_warmup_time=0.3";

}  // namespace

int main(int argc, char** argv) {
  // A fixed thread count: the jobs never fall back to one thread between
  // benchmarks, as they would for a program mostly idle.
  if (std::getenv("BLOB_THREADS") == nullptr) {
    setenv("BLOB_THREADS", std::to_string(std::max(1u, std::thread::hardware_concurrency())).c_str(), 1);
  }
  bench::register_frame_benchmarks();
  bench::register_startup_benchmarks();
  bench::register_bandwidth_benchmarks();
  // The default warm-up goes first, so that a warm-up given on the command line wins.
  std::vector<char*> args(argv, argv + argc);
  args.insert(args.begin() + (argc > 0 ? 1 : 0), const_cast<char*>(kWarmUp));
  int count = int(args.size());
  args.push_back(nullptr);  // argv[argc], as main's
  benchmark::Initialize(&count, args.data());
  if (benchmark::ReportUnrecognizedArguments(count, args.data())) return 1;
  benchmark::RunSpecifiedBenchmarks();
  benchmark::Shutdown();
  bench::remove_scratch_folder();
  return 0;
}
