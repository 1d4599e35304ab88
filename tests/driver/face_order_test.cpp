// SPDX-License-Identifier: MIT
// Visibility and painter's order of the faces of one frame.

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <limits>
#include <random>
#include <utility>
#include <vector>

#include "display/frame_buffer.h"
#include "driver/depth_sort.h"
#include "driver/face_drawing.h"
#include "driver/face_order.h"
#include "raster/face_rasterizer.h"
#include "raster/reflection_map.h"

namespace {

constexpr float kNaN = std::numeric_limits<float>::quiet_NaN();
constexpr float kInf = std::numeric_limits<float>::infinity();

// Installs `faces` as mesh::the_mesh for the duration of a test.
class FaceMesh {
 public:
  explicit FaceMesh(std::vector<mesh::Face> faces) : faces_(std::move(faces)) {
    mesh::the_mesh = mesh::Mesh{0, static_cast<int32_t>(faces_.size()), nullptr, faces_.data()};
  }
  ~FaceMesh() { mesh::the_mesh = mesh::Mesh{}; }

 private:
  std::vector<mesh::Face> faces_;
};

mesh::Face face_with(float nz, float depth) { return mesh::Face{0, 0, 0, 0, 0, nz, depth}; }

std::vector<int32_t> visible_faces(const std::vector<float>& nz) {
  std::vector<mesh::Face> faces;
  for (float z : nz) faces.push_back(face_with(z, 0));
  FaceMesh mesh(faces);
  std::vector<int32_t> storage(faces.size());
  driver::FaceList list{storage.data(), 99};
  driver::select_visible_faces(mesh::the_mesh, list);
  return {storage.begin(), storage.begin() + list.count};
}

TEST(Visibility, KeepsFacesTurnedTowardTheViewerInIndexOrder) {
  // +0 and -0 face away; NaN is kept; the smallest positive value is kept.
  EXPECT_EQ(visible_faces({+0.0f, -0.0f, kNaN, 1e-38f, -1.0f, kInf, -kInf, 2.0f}), (std::vector<int32_t>{2, 3, 5, 7}));
}

TEST(Visibility, EmptyMeshAndMissingListSelectNothing) {
  EXPECT_TRUE(visible_faces({}).empty());
  FaceMesh mesh({face_with(1, 0)});
  driver::FaceList no_list{nullptr, 5};
  driver::select_visible_faces(mesh::the_mesh, no_list);
  EXPECT_EQ(no_list.count, 0);
}

TEST(DepthOrder, ComparatorAnswersForNumbersAndPutsNaNLast) {
  FaceMesh mesh({face_with(1, 2.0f), face_with(1, 1.0f), face_with(1, 1.0f), face_with(1, kNaN), face_with(1, kNaN),
                 face_with(1, -0.0f), face_with(1, 0.0f)});
  struct Case {
    int32_t a, b;
    int expected;
  };
  const Case cases[] = {
      {0, 1, -1}, {1, 0, +1}, {1, 2, 0},  // farther first, equal is 0
      {5, 6, 0},                          // -0 equals +0
      {0, 3, -1}, {3, 0, +1}, {3, 4, 0},  // NaN after every number
  };
  for (const Case& c : cases) {
    EXPECT_EQ(driver::compare_face_depth(&c.a, &c.b), c.expected) << c.a << " vs " << c.b;
  }
}

TEST(DepthOrder, SortsFarthestFirstWithNaNAtTheEnd) {
  const float depths[] = {0.5f, kNaN, 3.0f, -1.0f, kNaN, 2.0f, kInf, -kInf};
  std::vector<mesh::Face> faces;
  for (float d : depths) faces.push_back(face_with(1, d));
  FaceMesh mesh(faces);
  std::vector<int32_t> order = {0, 1, 2, 3, 4, 5, 6, 7};
  driver::FaceList list{order.data(), 8};
  ASSERT_TRUE(driver::reserve_sort_space(8));
  driver::sort_far_to_near(list);
  EXPECT_EQ(std::vector<int32_t>(order.begin(), order.begin() + 6), (std::vector<int32_t>{6, 2, 5, 0, 3, 7}));
  EXPECT_TRUE(std::isnan(faces[order[6]].depth) && std::isnan(faces[order[7]].depth));
}

TEST(DepthOrder, BothSortsMatchAStableSortWithTheComparator) {
  // Many ties, both zeros, NaNs, infinities, tiny and huge values, in lists
  // long enough for every pass of the sort, of lengths that split unevenly
  // into the parts it counts side by side; equal depths keep list order.
  std::mt19937 random(9);
  const float specials[] = {0.0f, -0.0f, kNaN, -kNaN, kInf, -kInf, 1e-45f, -1e-45f, 3e38f, -3e38f};
  for (int n : {2, 3, 7, 14, 100, 5000, 5003}) {  // lists of 1 ... 2,502 faces
    std::vector<mesh::Face> faces;
    for (int i = 0; i < n; ++i) {
      const unsigned pick = random() % 8;
      const float depth = pick == 0  ? specials[random() % 10]
                          : pick < 3 ? float(int(random() % 7) - 3) * 0.125f  // ties
                                     : std::uniform_real_distribution<float>(-0.4f, 0.4f)(random);
      faces.push_back(face_with(1, depth));
    }
    FaceMesh mesh(faces);
    std::vector<int32_t> order;
    for (int i = n - 1; i >= 0; i -= 2) order.push_back(i);  // a list not in index order
    std::vector<int32_t> expected = order;
    std::stable_sort(expected.begin(), expected.end(),
                     [](int32_t a, int32_t b) { return driver::compare_face_depth(&a, &b) < 0; });
    std::vector<int32_t> in_place = order;
    driver::FaceList list{order.data(), int32_t(order.size())};
    ASSERT_TRUE(driver::reserve_sort_space(n));
    driver::sort_far_to_near(list);
    EXPECT_EQ(order, expected) << n << " faces";
    // The fallback when the sort's working space cannot be had.
    driver::FaceList fallback{in_place.data(), int32_t(in_place.size())};
    driver::stable_sort_in_place(fallback);
    EXPECT_EQ(in_place, expected) << n << " faces, sorted in place";
  }
}

TEST(DrawOrder, DrawsEveryFaceOnceInListOrder) {
  // One-pixel faces, several on each of a few pixels with their own colours
  // (map columns), so that the frame shows which face was drawn last there.
  // Lists shorter and longer than the prefetch distance.
  for (int i = 0; i < raster::kReflectionMapSize; ++i) raster::ReflectionMap[i] = uint8_t(i);
  std::vector<mesh::Vertex> vertices;
  std::vector<mesh::Face> faces;
  for (int32_t i = 0; i < 60; ++i) {
    const float sx = float(10 + i % 7), sy = float(20 + i % 5);
    vertices.push_back({0, 0, 0, float((i - 63.5) / 130.0), 0, 1, sx, sy});  // map column i
    faces.push_back({i, i, i, 0, 0, 1, 0});
  }
  mesh::the_mesh = mesh::Mesh{60, 60, vertices.data(), faces.data()};
  static uint8_t expected[pc::kGraphicsBytes];
  for (int count : {0, 1, 8, 17, 40, 60}) {
    std::vector<int32_t> order;
    for (int32_t i = 0; i < count; ++i) order.push_back((i * 37) % 60);
    std::fill(std::begin(display::FrameBuffer), std::end(display::FrameBuffer), 0);
    for (int32_t face : order) raster::draw_face(face);
    std::copy(std::begin(display::FrameBuffer), std::end(display::FrameBuffer), expected);
    std::fill(std::begin(display::FrameBuffer), std::end(display::FrameBuffer), 0);
    driver::draw_in_order(driver::FaceList{order.data(), count});
    EXPECT_TRUE(std::equal(std::begin(expected), std::end(expected), std::begin(display::FrameBuffer)))
        << count << " faces";
  }
  mesh::the_mesh = mesh::Mesh{};
}

TEST(DrawOrder, CornersFollowTheMeshFromCallToCall) {
  // draw_in_order works out the corners once a call: moved vertices, a
  // larger mesh and faces sharing vertices must draw as draw_face draws them.
  for (int i = 0; i < raster::kReflectionMapSize; ++i) raster::ReflectionMap[i] = uint8_t(i * 7 + 3);
  auto draws_as_draw_face = [](const std::vector<int32_t>& order) {
    static uint8_t expected[pc::kGraphicsBytes];
    std::fill(std::begin(display::FrameBuffer), std::end(display::FrameBuffer), 0);
    for (int32_t face : order) raster::draw_face(face);
    std::copy(std::begin(display::FrameBuffer), std::end(display::FrameBuffer), expected);
    std::fill(std::begin(display::FrameBuffer), std::end(display::FrameBuffer), 0);
    driver::draw_in_order(driver::FaceList{const_cast<int32_t*>(order.data()), int32_t(order.size())});
    return std::equal(std::begin(expected), std::end(expected), std::begin(display::FrameBuffer));
  };
  // A fan of `count` triangles around vertex 0, every fifth outer vertex far
  // off the screen.
  auto fan = [](int32_t count, float shift, std::vector<mesh::Vertex>& vertices, std::vector<mesh::Face>& faces) {
    vertices.clear();
    faces.clear();
    vertices.push_back({0, 0, 0, 0.1f, -0.2f, 1, 160 + shift, 100});
    for (int32_t i = 0; i < count; ++i) {
      const double angle = 6.283185307179586 * i / count;
      const float reach = i % 5 == 0 ? 3000.0f : 90.0f;  // some beyond the small-corner limits
      vertices.push_back({0, 0, 0, float(std::cos(angle)), float(std::sin(angle)), 0,
                          float(160 + shift + reach * std::cos(angle)), float(100 + reach * std::sin(angle))});
    }
    for (int32_t i = 0; i < count; ++i) faces.push_back({0, 1 + i, 1 + (i + 1) % count, 0, 0, 1, 0});
  };
  std::vector<mesh::Vertex> vertices;
  std::vector<mesh::Face> faces;
  for (const auto& [count, shift] : {std::pair{12, 0.0f}, std::pair{12, 37.5f}, std::pair{200, -20.25f}}) {
    fan(count, shift, vertices, faces);
    mesh::the_mesh = mesh::Mesh{int32_t(vertices.size()), int32_t(faces.size()), vertices.data(), faces.data()};
    std::vector<int32_t> order;
    for (int32_t i = 0; i < count; ++i) order.push_back((i * 7) % count);
    EXPECT_TRUE(draws_as_draw_face(order)) << count << " faces, shifted by " << shift;
    EXPECT_TRUE(draws_as_draw_face(order)) << "again";
  }
  mesh::the_mesh = mesh::Mesh{};
}

}  // namespace
