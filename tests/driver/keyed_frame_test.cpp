// SPDX-License-Identifier: MIT
// The two ways to the same frame: the painter's order (the visible faces
// sorted far to near and drawn in that order on one thread) and the keyed
// pictures (each worker's run of faces in mesh order, merged by the largest
// key), case by case at 1, 2, 3 and all workers, frame buffers compared.

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstring>
#include <limits>
#include <random>
#include <string>
#include <thread>
#include <vector>

#include "display/frame_buffer.h"
#include "driver/band_drawing.h"
#include "driver/demo.h"
#include "driver/depth_sort.h"
#include "driver/face_drawing.h"
#include "driver/face_order.h"
#include "driver/keyed_drawing.h"
#include "driver/settings.h"
#include "geometry/transform.h"
#include "mesh/mesh_reader.h"
#include "raster/reflection_map.h"
#include "tools/blobgen/blob_shape.h"

namespace {

constexpr float kNaN = std::numeric_limits<float>::quiet_NaN();

struct Meshes {
  std::vector<mesh::Vertex> vertices;
  std::vector<mesh::Face> faces;
  mesh::Mesh view() {
    return mesh::Mesh{int32_t(vertices.size()), int32_t(faces.size()), vertices.data(), faces.data()};
  }
};

// A triangle given on the screen (sx, sy of its corners) with its nz and
// depth as the transform would leave them; each face's normals differ, so
// that overlapping faces differ in colour.
void add_screen_face(Meshes& m, float x0, float y0, float x1, float y1, float x2, float y2, float depth,
                     float nz = 1.0f) {
  const int32_t first = int32_t(m.vertices.size());
  const float turn = 0.37f * float(m.faces.size());
  const float xs[3] = {x0, x1, x2}, ys[3] = {y0, y1, y2};
  for (int corner = 0; corner < 3; ++corner) {
    const float angle = turn + 2.1f * float(corner);
    m.vertices.push_back({0, 0, 0, 0.8f * std::cos(angle), 0.8f * std::sin(angle), 0.5f, xs[corner], ys[corner]});
  }
  m.faces.push_back({first, first + 1, first + 2, 0, 0, nz, depth});
}

// Overlapping triangles over the middle of the screen, depths from `depths` in turn.
Meshes overlapping(const std::vector<float>& depths, int count) {
  Meshes m;
  for (int i = 0; i < count; ++i) {
    const float shift = float(i % 5) * 9.0f;
    add_screen_face(m, 60 + shift, 20, 270 - shift, 60 + shift, 100, 185 - shift, depths[i % depths.size()]);
  }
  return m;
}

Meshes equal_depths() { return overlapping({0.5f, 0.25f, 0.5f, 0.5f, 0.25f, 0.75f, 0.5f}, 41); }
Meshes zeros() { return overlapping({0.0f, -0.0f, -0.0f, 0.0f, 0.0f}, 23); }
Meshes nan_over_normal() { return overlapping({kNaN, 0.1f, -kNaN, -1e30f, 3.0f, kNaN}, 18); }

// Many small and large faces all over the screen and off it, with ties,
// both zeros and NaNs among depths and facings: uneven runs for any worker count.
Meshes across_runs() {
  std::mt19937 random(23);
  std::uniform_real_distribution<float> x(-40, 360), y(-30, 230), depth(-1, 1);
  const float facings[] = {1.0f, -1.0f, 0.0f, -0.0f, kNaN, 1e-30f};
  Meshes m;
  for (int i = 0; i < 5003; ++i) {
    const float cx = x(random), cy = y(random), size = i % 50 == 0 ? 150.0f : 12.0f;
    const float d = random() % 4 == 0 ? float(int(random() % 5)) * 0.25f : i % 97 == 0 ? kNaN : depth(random);
    const float nz = random() % 3 == 0 ? facings[random() % 6] : 1.0f;
    add_screen_face(m, cx, cy, cx + size * (x(random) - 160) / 200, cy + size, cx - size,
                    cy + size * (y(random) - 100) / 100, d, nz);
  }
  return m;
}

// Corners far off every edge, beyond the rasterizer's limits and NaN.
Meshes off_screen() {
  Meshes m;
  const float far = 3e9f, big = 5e5f;
  add_screen_face(m, -big, -big, big, 0, 0, big, 0.5f);
  add_screen_face(m, -far, 10, 100, 100, 50, 150, 0.25f);
  add_screen_face(m, kNaN, 10, 100, 100, 50, 150, 0.25f);
  add_screen_face(m, 330, 10, 900, 100, 400, 150, 0.1f);
  add_screen_face(m, 10, -500, 300, -50, 100, -20, 0.1f);
  add_screen_face(m, -2000, 50, 2000, 51, 160, 52, 0.3f);
  add_screen_face(m, 0, 0, 319, 199, 0, 199, 0.3f);
  return m;
}

Meshes loaded(const char* path) {
  mesh::Mesh read{};
  mesh::load_mesh(read, path);
  Meshes m{{read.vertices, read.vertices + read.vertex_count}, {read.faces, read.faces + read.face_count}};
  mesh::release_mesh(read);
  return m;
}
Meshes stock() { return loaded(STOCK_MESH_PATH); }
Meshes reach() { return loaded(REACH_MESH_PATH); }

// The first `faces` faces of a generated blob with more.
Meshes blob_faces(int32_t faces) {
  const blobgen::BlobMesh blob = blobgen::make_blob({32, 1});
  Meshes m;
  for (size_t i = 0; i < blob.positions.size(); ++i) {
    const auto& p = blob.positions[i];
    const auto& n = blob.normals[i];
    m.vertices.push_back({float(p.x), float(p.y), float(p.z), float(n.x), float(n.y), float(n.z), 0, 0});
  }
  for (int32_t i = 0; i < faces; ++i) {
    const auto& f = blob.faces[size_t(i)];
    m.faces.push_back({f[0], f[1], f[2], 0, 0, 0, 0});
  }
  return m;
}
Meshes below_switch() { return blob_faces(driver::kKeyedFaces - 1); }
Meshes at_switch() { return blob_faces(driver::kKeyedFaces); }

// How the frame is drawn the second way: the keyed pictures themselves, on
// the mesh as given (draw_keyed) or turned with them each frame
// (turn_and_draw_keyed), or the frame loop's frame, which picks its way by
// the mesh's size.
enum class Way { kKeyedAsGiven, kKeyedTurning, kFrameLoop };

struct Case {
  const char* name;
  Meshes (*make)();
  Way way;
  int frames;
};

const Case kCases[] = {
    {"equal depths, ties by index", equal_depths, Way::kKeyedAsGiven, 1},
    {"-0 against +0", zeros, Way::kKeyedAsGiven, 1},
    {"a NaN depth over a normal face", nan_over_normal, Way::kKeyedAsGiven, 1},
    {"faces across the workers' runs", across_runs, Way::kKeyedAsGiven, 1},
    {"corners off screen and beyond the limits", off_screen, Way::kKeyedAsGiven, 1},
    {"vertices off screen and behind the eye, turning", reach, Way::kKeyedTurning, 40},
    {"the stock blob, 70 frames", stock, Way::kKeyedTurning, 70},
    {"a mesh just below the switch-over size", below_switch, Way::kFrameLoop, 3},
    {"a mesh at the switch-over size", at_switch, Way::kFrameLoop, 3},
};

// The painter's order of `m` as installed: its visible faces sorted far to near, drawn in order.
void painters_frame(std::vector<int32_t>& list_storage) {
  driver::FaceList list{list_storage.data(), 0};
  driver::select_visible_faces(mesh::the_mesh, list);
  driver::sort_far_to_near(list);
  driver::draw_in_order(list);
}

void turn(int workers) {
  geometry::transform_mesh(mesh::the_mesh, driver::kAngleA, driver::kAngleB, driver::kAngleC, driver::kEyeDistance,
                           driver::kProjectionScale, workers);
}

// Draws the case's frames both ways on `workers` workers; false with the first difference.
::testing::AssertionResult same_frames(const Case& c, int workers) {
  Meshes painted = c.make(), keyed = painted;
  std::vector<int32_t> list(painted.faces.size());
  driver::VisibleFaceList = driver::FaceList{list.data(), 0};
  static uint8_t expected[pc::kGraphicsBytes];
  ::testing::AssertionResult result = ::testing::AssertionSuccess();
  for (int frame = 1; frame <= c.frames && result; ++frame) {
    mesh::the_mesh = painted.view();
    if (c.way != Way::kKeyedAsGiven) turn(1);
    std::memset(display::FrameBuffer, 0, pc::kGraphicsBytes);
    painters_frame(list);
    std::memcpy(expected, display::FrameBuffer, pc::kGraphicsBytes);

    mesh::the_mesh = keyed.view();
    std::memset(display::FrameBuffer, 0, pc::kGraphicsBytes);
    if (c.way == Way::kFrameLoop) {
      driver::draw_frame(workers);
    } else if (c.way == Way::kKeyedTurning) {
      driver::turn_and_draw_keyed(mesh::the_mesh, workers);
    } else {
      driver::draw_keyed(mesh::the_mesh, workers);
    }
    const auto differ = std::mismatch(expected, expected + pc::kGraphicsBytes, display::FrameBuffer);
    if (differ.first != expected + pc::kGraphicsBytes) {
      const long at = long(differ.first - expected);
      result = ::testing::AssertionFailure() << "frame " << frame << " differs at row " << at / display::kScreenWidth
                                             << ", column " << at % display::kScreenWidth;
    }
  }
  mesh::the_mesh = mesh::Mesh{};
  driver::VisibleFaceList = driver::FaceList{};
  return result;
}

TEST(KeyedFrame, EachCaseDrawsThePaintersOrderOnAnyWorkerCount) {
  raster::build_reflection_map();
  // All the machine's cores as runs and pictures, drawn on the jobs' threads.
  const int all = std::max(int(std::thread::hardware_concurrency()), 4);
  const int32_t most_faces = 60000;
  ASSERT_TRUE(driver::reserve_keyed_space(most_faces, all));
  ASSERT_TRUE(driver::reserve_order_space(most_faces, all));
  ASSERT_TRUE(driver::reserve_band_space(most_faces, all));
  ASSERT_TRUE(driver::reserve_sort_space(most_faces));
  for (const Case& c : kCases) {
    for (int workers : {1, 2, 3, all}) EXPECT_TRUE(same_frames(c, workers)) << c.name << ", " << workers << " workers";
  }
}

}  // namespace
