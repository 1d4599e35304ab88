// SPDX-License-Identifier: MIT
// Start-up: reading the mesh file, building the reflection map.

#include <benchmark/benchmark.h>

#include <filesystem>
#include <string>

#include "bench/bench_counters.h"
#include "bench/bench_meshes.h"
#include "bench/benchmarks.h"
#include "mesh/mesh_reader.h"
#include "raster/reflection_map.h"

namespace bench {

namespace {

// Fetching the mesh before the loop keeps its generation out of the timing and ensures the file
// exists. Each iteration then times a full read together with the release of its arrays.
void load(benchmark::State& state, int triangles) {
  const BenchMesh& source = bench_mesh(triangles);
  for (auto _ : state) {
    mesh::Mesh loaded{};
    mesh::load_mesh(loaded, source.path.c_str());
    benchmark::DoNotOptimize(loaded.faces);
    mesh::release_mesh(loaded);
  }
  state.counters["per_face"] = time_per(double(source.faces.size()));
  // Whole file per iteration: 10 iterations over a 2000000-byte file count as 20000000 bytes.
  state.SetBytesProcessed(int64_t(state.iterations()) * int64_t(std::filesystem::file_size(source.path)));
}

void reflection_map(benchmark::State& state) {
  for (auto _ : state) {
    raster::build_reflection_map();
    // Makes the compiler treat the table's writes as observed, so it cannot drop them as unused.
    benchmark::ClobberMemory();
  }
}

}  // namespace

void register_startup_benchmarks() {
  for (int triangles : mesh_sizes()) {
    // Only the number is bound here; the mesh is made when load first runs.
    benchmark::RegisterBenchmark(("LoadMesh/" + mesh_name(triangles)).c_str(), load, triangles)
        ->Unit(benchmark::kMillisecond);
  }
  benchmark::RegisterBenchmark("BuildReflectionMap", reflection_map)->Unit(benchmark::kMicrosecond);
}

}  // namespace bench
