// blob_bench: Google Benchmark's command line (--benchmark_filter=... and
// the rest) over the frame, its stages and the start-up. The generated
// meshes are made on first use in a scratch folder, removed at the end.

#include <benchmark/benchmark.h>

#include "bench/bench_meshes.h"
#include "bench/benchmarks.h"

int main(int argc, char** argv) {
  bench::register_frame_benchmarks();
  bench::register_startup_benchmarks();
  benchmark::Initialize(&argc, argv);
  if (benchmark::ReportUnrecognizedArguments(argc, argv)) return 1;
  benchmark::RunSpecifiedBenchmarks();
  benchmark::Shutdown();
  bench::remove_scratch_folder();
  return 0;
}
