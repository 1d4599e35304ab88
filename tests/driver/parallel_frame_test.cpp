// SPDX-License-Identifier: MIT
// The frame on several workers: the same list, mesh and pixels as on one.

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdlib>
#include <cstring>
#include <limits>
#include <random>
#include <vector>

#include "display/frame_buffer.h"
#include "driver/band_drawing.h"
#include "driver/demo.h"
#include "driver/depth_sort.h"
#include "driver/face_drawing.h"
#include "driver/face_order.h"
#include "driver/settings.h"
#include "geometry/transform.h"
#include "jobs/jobs.h"
#include "mesh/mesh_reader.h"
#include "raster/reflection_map.h"

namespace {

// A fixed thread count, as BLOB_THREADS gives, set before the first call:
// the jobs then never fall back to the caller's thread alone between tests.
const int kFixedThreads = setenv("BLOB_THREADS", "4", 0);

// The jobs' threads.
int all_workers() { return jobs::most_workers(); }

constexpr float kNaN = std::numeric_limits<float>::quiet_NaN();
constexpr float kInf = std::numeric_limits<float>::infinity();

std::vector<int32_t> listed(const driver::FaceList& list) { return {list.faces, list.faces + list.count}; }

// The lists of order_visible_faces and of select_visible_faces with
// sort_far_to_near: faces of mixed facing with many equal depths, both
// zeros, NaNs and infinities, in meshes that split unevenly into parts.
// Each size is ordered three times with new depths, so that the buckets
// drawn from the frame before fit this one badly.
TEST(ParallelOrder, GivesSortFarToNearsOrderForTiesZerosNaNsAndInfinities) {
  std::mt19937 random(17);
  const float specials[] = {0.0f, -0.0f, kNaN, -kNaN, kInf, -kInf, 1e-45f, -1e-45f, 3e38f, -3e38f};
  const float facings[] = {1.0f, -1.0f, 0.0f, -0.0f, kNaN, 1e-30f};
  const int all = all_workers();
  ASSERT_TRUE(driver::reserve_order_space(60000, std::max(all, 7)));
  ASSERT_TRUE(driver::reserve_sort_space(60000));
  for (int n : {0, 1, 2, 3, 7, 100, 5003, 60000}) {
    std::vector<mesh::Face> faces(n);
    std::vector<int32_t> expected_storage(n), storage(n);
    for (int round = 0; round < 3; ++round) {
      for (mesh::Face& face : faces) {
        const unsigned pick = random() % 8;
        face.depth = pick == 0  ? specials[random() % 10]
                     : pick < 3 ? float(int(random() % 7) - 3) * 0.125f  // ties
                                : std::uniform_real_distribution<float>(-0.4f + round, 0.4f + 2 * round)(random);
        face.nz = random() % 3 == 0 ? facings[random() % 6] : 1.0f;
      }
      mesh::the_mesh = mesh::Mesh{0, n, nullptr, faces.data()};
      driver::FaceList expected{expected_storage.data(), 0};
      driver::select_visible_faces(mesh::the_mesh, expected);
      driver::sort_far_to_near(expected);
      for (int workers : {2, 3, 7, all}) {
        driver::FaceList list{storage.data(), -1};
        driver::order_visible_faces(mesh::the_mesh, list, workers);
        ASSERT_EQ(listed(list), listed(expected)) << n << " faces, " << workers << " workers, round " << round;
      }
    }
  }
  mesh::the_mesh = mesh::Mesh{};
}

// The next frame of `m` as the single-threaded frame loop draws it: turned,
// its visible faces into `list` far to near, drawn into the FrameBuffer.
void single_threaded_frame(const mesh::Mesh& m, driver::FaceList& list) {
  mesh::the_mesh = m;
  geometry::transform_mesh(mesh::the_mesh, driver::kAngleA, driver::kAngleB, driver::kAngleC, driver::kEyeDistance,
                           driver::kProjectionScale);
  driver::select_visible_faces(mesh::the_mesh, list);
  driver::sort_far_to_near(list);
  std::memset(display::FrameBuffer, 0, pc::kGraphicsBytes);
  driver::draw_in_order(list);
}

// One mesh turned frame after frame by the single-threaded path and by the
// workers, every frame's list and pixels compared.
class TwoRuns {
 public:
  explicit TwoRuns(const mesh::Mesh& source)
      : serial_(source), parallel_(source), serial_list_(source.face_count), parallel_list_(source.face_count) {}

  // Runs `frames` frames on both; false with a message at the first difference.
  ::testing::AssertionResult same_frames(int frames, int workers, int bands) {
    static uint8_t expected[pc::kGraphicsBytes];
    for (int frame = 1; frame <= frames; ++frame) {
      driver::FaceList serial{serial_list_.data(), 0};
      single_threaded_frame(serial_.mesh(), serial);
      std::memcpy(expected, display::FrameBuffer, pc::kGraphicsBytes);

      mesh::the_mesh = parallel_.mesh();
      geometry::transform_mesh(mesh::the_mesh, driver::kAngleA, driver::kAngleB, driver::kAngleC, driver::kEyeDistance,
                               driver::kProjectionScale, workers, driver::band_face_spans());
      driver::FaceList parallel{parallel_list_.data(), 0};
      driver::order_visible_faces(mesh::the_mesh, parallel, workers);
      std::memset(display::FrameBuffer, 0, pc::kGraphicsBytes);
      driver::draw_in_bands(parallel, bands, workers);
      mesh::the_mesh = mesh::Mesh{};

      if (listed(serial) != listed(parallel)) return ::testing::AssertionFailure() << "lists differ in frame " << frame;
      const uint8_t* drawn = display::FrameBuffer;
      const auto differ = std::mismatch(expected, expected + pc::kGraphicsBytes, drawn);
      if (differ.first != expected + pc::kGraphicsBytes) {
        const long at = differ.first - expected;
        return ::testing::AssertionFailure() << "frame " << frame << " differs at row " << at / display::kScreenWidth
                                             << ", column " << at % display::kScreenWidth;
      }
    }
    return ::testing::AssertionSuccess();
  }

 private:
  struct Copy {
    explicit Copy(const mesh::Mesh& m)
        : vertices(m.vertices, m.vertices + m.vertex_count), faces(m.faces, m.faces + m.face_count) {}
    mesh::Mesh mesh() {
      return mesh::Mesh{int32_t(vertices.size()), int32_t(faces.size()), vertices.data(), faces.data()};
    }
    std::vector<mesh::Vertex> vertices;
    std::vector<mesh::Face> faces;
  };
  Copy serial_, parallel_;
  std::vector<int32_t> serial_list_, parallel_list_;
};

struct Setting {
  int workers, bands;
};

// The settings tried on every mesh: few and many bands for few and all
// workers. On 200 bands, a row each, every face crosses band edges, and the
// stock blob's faces (about five rows tall) need more crossings than the
// bands' lists hold, so the bands pick their faces from the whole list.
std::vector<Setting> settings() {
  const int all = all_workers();
  return {{2, 2}, {3, 7}, {all, all * driver::kBandsPerWorker}, {2, 200}, {all, 200}, {1, 13}};
}

void reserve_for(int32_t face_count) {
  ASSERT_TRUE(driver::reserve_order_space(face_count, std::max(all_workers(), 3)));
  ASSERT_TRUE(driver::reserve_band_space(face_count, std::max(all_workers(), 3)));
  ASSERT_TRUE(driver::reserve_sort_space(face_count));
}

class LoadedMesh {
 public:
  explicit LoadedMesh(const char* path) { mesh::load_mesh(loaded, path); }
  ~LoadedMesh() { mesh::release_mesh(loaded); }
  mesh::Mesh loaded{};
};

TEST(ParallelFrame, EveryWorkerAndBandCountDrawsTheSameFrames) {
  raster::build_reflection_map();
  // The blob, and a flat star whose corners reach off the screen and behind
  // the eye as it turns, with an octahedron off the right edge.
  for (const char* path : {STOCK_MESH_PATH, REACH_MESH_PATH}) {
    LoadedMesh source(path);
    ASSERT_GT(source.loaded.face_count, 0) << path;
    reserve_for(source.loaded.face_count);
    for (const Setting& s : settings()) {
      TwoRuns runs(source.loaded);
      EXPECT_TRUE(runs.same_frames(40, s.workers, s.bands))
          << path << ": " << s.workers << " workers, " << s.bands << " bands";
    }
  }
}

// The frame loop's own frame, with the worker count changing from frame to
// frame as a paced program's does (the jobs drop to one worker while mostly
// idle): every frame as the single-threaded frame draws it.
TEST(ParallelFrame, WorkerCountChangingBetweenFramesDrawsTheSameFrames) {
  raster::build_reflection_map();
  LoadedMesh source(STOCK_MESH_PATH);
  ASSERT_GT(source.loaded.face_count, 0);
  reserve_for(source.loaded.face_count);
  const mesh::Mesh& loaded = source.loaded;
  std::vector<mesh::Vertex> serial_vertices(loaded.vertices, loaded.vertices + loaded.vertex_count);
  std::vector<mesh::Face> serial_faces(loaded.faces, loaded.faces + loaded.face_count);
  std::vector<mesh::Vertex> vertices = serial_vertices;
  std::vector<mesh::Face> faces = serial_faces;
  std::vector<int32_t> serial_list(faces.size()), list(faces.size());
  driver::VisibleFaceList = driver::FaceList{list.data(), 0};
  // Runs of frames on one worker long enough for the mesh to turn well away
  // from where the last frame on several left it.
  std::vector<int> counts = {3, 3, 2};
  counts.insert(counts.end(), 40, 1);
  counts.insert(counts.end(), {3, 1, 2, 2});
  counts.insert(counts.end(), 40, 1);
  counts.push_back(3);
  static uint8_t expected[pc::kGraphicsBytes];
  for (int frame = 0; frame < int(counts.size()); ++frame) {
    driver::FaceList serial{serial_list.data(), 0};
    single_threaded_frame(mesh::Mesh{int32_t(serial_vertices.size()), int32_t(serial_faces.size()),
                                     serial_vertices.data(), serial_faces.data()},
                          serial);
    std::memcpy(expected, display::FrameBuffer, pc::kGraphicsBytes);

    mesh::the_mesh = mesh::Mesh{int32_t(vertices.size()), int32_t(faces.size()), vertices.data(), faces.data()};
    std::memset(display::FrameBuffer, 0, pc::kGraphicsBytes);
    driver::draw_frame(counts[frame]);
    mesh::the_mesh = mesh::Mesh{};
    EXPECT_EQ(std::memcmp(expected, display::FrameBuffer, pc::kGraphicsBytes), 0)
        << "frame " << frame + 1 << " on " << counts[frame] << " workers";
  }
  driver::VisibleFaceList = driver::FaceList{};
}

TEST(ParallelFrame, LargeFacesOnThinBandsDrawTheSameFrame) {
  // Triangles over the whole screen and beyond, flat tops and bottoms on
  // band edges, slivers one row tall, corners off every edge: on 200 bands
  // each large face is in every band's list.
  raster::build_reflection_map();
  std::mt19937 random(5);
  std::vector<mesh::Vertex> vertices;
  std::vector<mesh::Face> faces;
  std::uniform_real_distribution<float> coordinate(-0.9f, 0.9f), normal(-1.0f, 1.0f);
  for (int32_t i = 0; i < 300; ++i) {
    // Projected at distance 2 with scale 600: |x| up to 0.9 reaches far off screen.
    const float z = i % 4 == 0 ? 0.0f : coordinate(random);
    for (int corner = 0; corner < 3; ++corner) {
      const float y = i % 7 == 0 && corner < 2 ? 0.1f : coordinate(random);  // a flat edge
      vertices.push_back({coordinate(random), y, z, normal(random), normal(random), normal(random), 0, 0});
    }
    faces.push_back({3 * i, 3 * i + 1, 3 * i + 2, 0, 0, 0, 0});
  }
  const mesh::Mesh source{int32_t(vertices.size()), int32_t(faces.size()), vertices.data(), faces.data()};
  reserve_for(source.face_count);
  for (const Setting& s : settings()) {
    TwoRuns runs(source);
    EXPECT_TRUE(runs.same_frames(20, s.workers, s.bands)) << s.workers << " workers, " << s.bands << " bands";
  }
}

}  // namespace
