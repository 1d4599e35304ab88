// SPDX-License-Identifier: MIT
// MemoryCopy/threads:N: the machine's copy bandwidth, what a frame's memory
// traffic is set against. Each thread copies a block of its own, four times
// the last-level cache, back and forth; the bytes counted are those read and
// those written.

#include <benchmark/benchmark.h>

#include <algorithm>
#include <cstring>
#include <thread>
#include <vector>

#include "bench/benchmarks.h"

namespace bench {

namespace {

constexpr size_t kBlockBytes = size_t(128) << 20;  // per thread, half of it each way

// Each of state.range(0) threads copies its block's one half to the other
// once an iteration, the halves taking turns.
void memory_copy(benchmark::State& state) {
  const int threads = int(state.range(0));
  const size_t half = kBlockBytes / 2;
  std::vector<std::vector<char>> blocks(size_t(threads), std::vector<char>(kBlockBytes, 1));
  int turn = 0;
  for (auto _ : state) {
    std::vector<std::thread> copies;
    for (int t = 0; t < threads; ++t) {
      char* block = blocks[size_t(t)].data();
      copies.emplace_back([=] {
        std::memcpy(block + (turn ? 0 : half), block + (turn ? half : 0), half);
        benchmark::DoNotOptimize(block[turn ? 0 : half]);
      });
    }
    for (std::thread& copy : copies) copy.join();
    turn ^= 1;
  }
  state.SetBytesProcessed(int64_t(state.iterations()) * threads * int64_t(2 * half));
}

}  // namespace

void register_bandwidth_benchmarks() {
  auto* benchmark = benchmark::RegisterBenchmark("MemoryCopy", memory_copy);
  benchmark->UseRealTime()->Unit(benchmark::kMillisecond)->ArgName("threads");
  const int cores = int(std::max(1u, std::thread::hardware_concurrency()));
  for (int threads : {1, 2, 4, 8}) {
    if (threads < cores) benchmark->Arg(threads);
  }
  benchmark->Arg(cores);
}

}  // namespace bench
