// SPDX-License-Identifier: MIT
// The frame and each of its stages, on every benchmark mesh: the transform,
// the visible faces and their order, drawing, and the present with the
// retrace wait (the stand-in PC runs in virtual time, as under blob-record).

#include <benchmark/benchmark.h>

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>
#include <vector>

#include "bench/bench_counters.h"
#include "bench/bench_meshes.h"
#include "bench/benchmarks.h"
#include "display/frame_buffer.h"
#include "display/vga_display.h"
#include "driver/band_drawing.h"
#include "driver/demo.h"
#include "driver/depth_sort.h"
#include "driver/face_order.h"
#include "driver/settings.h"
#include "geometry/transform.h"
#include "jobs/jobs.h"
#include "machine/front_end.h"
#include "machine/machine.h"
#include "raster/face_rasterizer.h"
#include "raster/reflection_map.h"

namespace bench {

namespace {

// The jobs' threads: every benchmark sets its own count.
int all_threads() { return jobs::most_workers(); }

// A monitor that shows nothing and a keyboard that is never pressed.
class NullFrontEnd : public machine::FrontEnd {
 public:
  void vertical_retrace(const machine::ScreenImage&, bool) override {}
  bool keystroke_waiting() override { return false; }
};

// The frame loop's surroundings for one benchmark: the mesh installed fresh,
// the table built, the face list allocated and the workers' space set
// aside, the PC on in graphics mode.
class FrameLoop {
 public:
  explicit FrameLoop(const BenchMesh& source) : list_storage_(source.faces.size()) {
    install(source);
    const int32_t faces = int32_t(source.faces.size());
    if (!driver::reserve_sort_space(faces) || !driver::reserve_order_space(faces, all_threads()) ||
        !driver::reserve_band_space(faces, all_threads()) ||
        driver::reserve_frame_space(mesh::the_mesh, all_threads()) !=
            std::clamp(faces / driver::kFacesPerWorker, 1, all_threads())) {
      std::fprintf(stderr, "blob_bench: no room for the workers' space\n");
      std::exit(1);
    }
    raster::build_reflection_map();
    list = driver::FaceList{list_storage_.data(), 0};
    machine::power_on(front_end_, machine::Clock::virtual_time);
    display::set_video_mode(pc::kGraphicsMode);
    std::memset(display::FrameBuffer, 0, pc::kGraphicsBytes);
  }
  ~FrameLoop() { machine::power_off(); }

  driver::FaceList list;

 private:
  NullFrontEnd front_end_;
  std::vector<int32_t> list_storage_;
};

// The frame's stages, as run_demo calls them, on `workers` threads (one
// runs the single-threaded path).
void turn(int workers = 1) {
  geometry::transform_mesh(mesh::the_mesh, driver::kAngleA, driver::kAngleB, driver::kAngleC, driver::kEyeDistance,
                           driver::kProjectionScale, workers, workers > 1 ? driver::band_face_spans() : nullptr);
}
void choose_and_order(driver::FaceList& list, int workers = 1) {
  driver::order_visible_faces(mesh::the_mesh, list, workers);
}
void draw(const driver::FaceList& list, int workers) {
  driver::draw_in_bands(list, workers > 1 ? workers * driver::kBandsPerWorker : 1, workers);
}
void show() {
  display::present_frame();
  display::wait_vertical_retrace();
}

// The pixels that drawing `list` writes (a face's pixels once each, every
// face counted, overdraw included): each face is drawn alone into a blank
// frame with a table of ones and its rows counted. Lookups off the table
// write 0 and are not counted. Leaves the frame blank and the table as it was.
int64_t pixels_drawn(const driver::FaceList& list) {
  std::vector<uint8_t> saved_map(raster::ReflectionMap, raster::ReflectionMap + raster::kReflectionMapSize);
  std::memset(raster::ReflectionMap, 1, raster::kReflectionMapSize);
  std::memset(display::FrameBuffer, 0, pc::kGraphicsBytes);
  const mesh::Mesh& m = mesh::the_mesh;
  int64_t pixels = 0;
  for (int32_t i = 0; i < list.count; ++i) {
    const mesh::Face& face = m.faces[list.faces[i]];
    // The rows the face can reach: its vertices' rows, on screen.
    double top = display::kScreenHeight - 1, bottom = 0;
    for (int corner = 0; corner < 3; ++corner) {
      const double sy = std::trunc(m.vertices[mesh::corner(face, corner)].sy);
      top = std::min(top, std::isnan(sy) ? 0 : sy);
      bottom = std::max(bottom, std::isnan(sy) ? display::kScreenHeight - 1 : sy);
    }
    const int first = int(std::max(top, 0.0));
    const int last = int(std::min(bottom, double(display::kScreenHeight - 1)));
    raster::draw_face(list.faces[i]);
    if (first > last) continue;
    uint8_t* rows = display::FrameBuffer + first * display::kScreenWidth;
    const int bytes = (last - first + 1) * display::kScreenWidth;
    pixels += std::count(rows, rows + bytes, uint8_t{1});
    std::memset(rows, 0, bytes);
  }
  std::memcpy(raster::ReflectionMap, saved_map.data(), raster::kReflectionMapSize);
  return pixels;
}

// Frames of the first full turn sampled for the pixels of a frame: the blob
// is not round, so what it covers changes as it turns.
constexpr int kTurnFrames = 126;
constexpr int kSampleEvery = 9;

// Counting pixels draws each face alone: beyond this many faces it would
// take minutes, and the count is left out.
constexpr size_t kMaxFacesCounted = 1100000;

// The mean pixels drawn per frame over the sampled frames of the first turn
// of `source` (0 for meshes too large to count). Leaves a fresh copy of
// `source` installed.
double mean_pixels_per_frame(const BenchMesh& source, driver::FaceList& list) {
  if (source.faces.size() > kMaxFacesCounted) return 0;
  double pixels = 0;
  int samples = 0;
  for (int n = 1; n <= kTurnFrames; ++n) {
    turn();
    if (n % kSampleEvery != 0) continue;
    choose_and_order(list);
    pixels += double(pixels_drawn(list));
    ++samples;
  }
  install(source);
  return pixels / samples;
}

// The whole frame: transform, visible faces and order, drawing, present and retrace.
void frame(benchmark::State& state, int triangles) {
  const BenchMesh& source = bench_mesh(triangles);
  FrameLoop loop(source);
  const double pixels = mean_pixels_per_frame(source, loop.list);
  const int workers = int(state.range(0));
  driver::VisibleFaceList = loop.list;  // the frame loop's own list
  for (auto _ : state) {
    driver::draw_frame(workers);
    show();
  }
  driver::VisibleFaceList = driver::FaceList{};
  state.counters["fps"] = per_second();
  state.counters["per_face"] = time_per(double(source.faces.size()));
  state.counters["pixels"] = pixels;
  state.counters["per_pixel"] = time_per(pixels);
}

void transform(benchmark::State& state, int triangles) {
  FrameLoop loop(bench_mesh(triangles));
  const int workers = int(state.range(0));
  for (auto _ : state) {
    turn(workers);
    benchmark::ClobberMemory();
  }
  state.counters["per_vertex"] = time_per(mesh::the_mesh.vertex_count);
  state.counters["per_face"] = time_per(mesh::the_mesh.face_count);
}

// The stages after the transform, each timed alone, with the mesh turned
// between iterations (untimed) as in the frame loop: on one fixed
// orientation the branch predictors would learn the faces.
void visibility(benchmark::State& state, int triangles) {
  FrameLoop loop(bench_mesh(triangles));
  if (state.range(0) != 1) {
    state.SkipWithError("one thread only: the parallel sort gathers the visible faces itself");
    return;
  }
  for (auto _ : state) {
    state.PauseTiming();
    turn();
    state.ResumeTiming();
    driver::select_visible_faces(mesh::the_mesh, loop.list);
    benchmark::ClobberMemory();
  }
  state.counters["per_face"] = time_per(mesh::the_mesh.face_count);
}

void visibility_and_sort(benchmark::State& state, int triangles) {
  FrameLoop loop(bench_mesh(triangles));
  const int workers = int(state.range(0));
  double visible = 0;
  for (auto _ : state) {
    state.PauseTiming();
    turn(workers);
    state.ResumeTiming();
    choose_and_order(loop.list, workers);
    benchmark::ClobberMemory();
    visible += loop.list.count;
  }
  visible /= double(std::max<benchmark::IterationCount>(state.iterations(), 1));
  state.counters["visible"] = visible;
  state.counters["per_visible"] = time_per(visible);
}

// Drawing the visible faces far to near.
void drawing(benchmark::State& state, int triangles) {
  const BenchMesh& source = bench_mesh(triangles);
  FrameLoop loop(source);
  const double pixels = mean_pixels_per_frame(source, loop.list);
  const int workers = int(state.range(0));
  double visible = 0;
  for (auto _ : state) {
    state.PauseTiming();
    turn(workers);
    choose_and_order(loop.list, workers);
    state.ResumeTiming();
    draw(loop.list, workers);
    benchmark::ClobberMemory();
    visible += loop.list.count;
  }
  visible /= double(std::max<benchmark::IterationCount>(state.iterations(), 1));
  state.counters["visible"] = visible;
  state.counters["per_visible"] = time_per(visible);
  state.counters["pixels"] = pixels;
  state.counters["per_pixel"] = time_per(pixels);
}

// Present and retrace wait: the frame copied and cleared, the PC's scan-out.
// The frame is blank but for its last byte, which changes every time, so the
// scan-out compares all of it and copies it: its most costly case.
void present(benchmark::State& state) {
  FrameLoop loop(bench_mesh(0));
  uint8_t last = 0;
  for (auto _ : state) {
    display::FrameBuffer[pc::kGraphicsBytes - 1] = ++last | 1;
    show();
  }
}

}  // namespace

void register_frame_benchmarks() {
  using Function = void (*)(benchmark::State&, int);
  struct Stage {
    const char* name;
    Function function;
  };
  const Stage stages[] = {{"Frame", frame},
                          {"Transform", transform},
                          {"Visibility", visibility},
                          {"VisibilityAndSort", visibility_and_sort},
                          {"Draw", drawing}};
  // 1, 2, 4, 8 and all the jobs' threads.
  std::vector<int> thread_counts;
  for (int threads : {1, 2, 4, 8}) {
    if (threads < all_threads()) thread_counts.push_back(threads);
  }
  thread_counts.push_back(all_threads());
  for (const Stage& stage : stages) {
    for (int triangles : mesh_sizes()) {
      const std::string name = std::string(stage.name) + "/" + mesh_name(triangles);
      auto* benchmark = benchmark::RegisterBenchmark(name.c_str(), stage.function, triangles);
      benchmark->Unit(benchmark::kMicrosecond)->ArgName("threads")->UseRealTime();
      for (int threads : stage.function == visibility ? std::vector<int>{1} : thread_counts) {
        benchmark->Arg(threads);
      }
    }
  }
  benchmark::RegisterBenchmark("PresentAndRetrace", present)->Unit(benchmark::kMicrosecond);
}

}  // namespace bench
