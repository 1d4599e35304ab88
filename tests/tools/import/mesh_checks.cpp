// SPDX-License-Identifier: MIT
#include "tests/tools/import/mesh_checks.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <array>
#include <cstring>
#include <map>
#include <utility>

#include "display/frame_buffer.h"
#include "driver/depth_sort.h"
#include "driver/face_drawing.h"
#include "driver/face_order.h"
#include "driver/settings.h"
#include "geometry/transform.h"
#include "raster/reflection_map.h"

namespace import_test {
namespace {

// Measures meshes in double precision from their positions and normals and mostly counts rule
// breaks over a whole loop, so a bad mesh gives one failed count instead of a message per face.
// Checks that turn a mesh work on copies of its vertices and faces, because the transform changes
// what it is given. Drawing goes through shared globals (the current mesh, the reflection map and
// the frame buffer), so calls must not overlap; the frames it returns can then be measured for
// coverage and holes.
constexpr int kTurns = 400;  // frames of the program's turn each mesh is checked through

}  // namespace

// The result is not normalised: its length is twice the face's area. With a = (0,0,0), b = (1,0,0)
// and c = (0,1,0) it is (0,0,1); swapping b and c gives (0,0,-1). A face of no area gives zero,
// which expect_well_formed accepts and inward_faces counts.
V front(const mesh::Mesh& m, const mesh::Face& f) {
  const V a = position(m.vertices[f.a]);
  return cross(sub(position(m.vertices[f.b]), a), sub(position(m.vertices[f.c]), a));
}
V normal_sum(const mesh::Mesh& m, const mesh::Face& f) {
  return add(add(normal(m.vertices[f.a]), normal(m.vertices[f.b])), normal(m.vertices[f.c]));
}

void expect_well_formed(const mesh::Mesh& m, double radius, const std::string& what) {
  ASSERT_GT(m.face_count, 0) << what;
  double farthest = 0;
  int bad_normals = 0, disagreeing = 0;
  for (int32_t i = 0; i < m.vertex_count; ++i) {
    farthest = std::max(farthest, length(position(m.vertices[i])));
    bad_normals += std::fabs(length(normal(m.vertices[i])) - 1) > 2e-6;
  }
  for (int32_t i = 0; i < m.face_count; ++i) {
    disagreeing += dot(front(m, m.faces[i]), normal_sum(m, m.faces[i])) < 0;
  }
  // Comparing the maximum fails both when a vertex lies too far out and when none reaches the
  // radius.
  EXPECT_NEAR(farthest, radius, 2e-6) << what;
  EXPECT_EQ(bad_normals, 0) << what;
  EXPECT_EQ(disagreeing, 0) << what;
}

void expect_fronts_toward_viewer(const mesh::Mesh& source, bool on_screen, const std::string& what, double edge_on) {
  std::vector<mesh::Vertex> vertices(source.vertices, source.vertices + source.vertex_count);
  std::vector<mesh::Face> faces(source.faces, source.faces + source.face_count);
  mesh::Mesh m{source.vertex_count, source.face_count, vertices.data(), faces.data()};
  int wrong = 0, off_screen = 0;
  for (int frame = 0; frame < kTurns; ++frame) {
    // The angles are the same every frame and the copies are not reset, so the turn builds up in
    // them.
    geometry::transform_mesh(m, driver::kAngleA, driver::kAngleB, driver::kAngleC, driver::kEyeDistance,
                             driver::kProjectionScale);
    for (const mesh::Face& f : faces) {
      const V n = normal_sum(m, f);
      // Scaling by the length avoids a division, and a zero sum is neither toward nor away. With
      // edge_on 0.3 and a sum of length 3, z below -0.9 must be drawn, z above 0.9 must not, and
      // values between are not judged.
      const bool toward = n.z<-edge_on * length(n), away = n.z> edge_on * length(n);
      const bool drawn = !(f.nz <= 0.0f);  // the program's visibility test
      wrong += (toward && !drawn) || (away && drawn);
    }
    if (on_screen && frame > 0) {  // the first frame projects the positions before any turn
      for (const mesh::Vertex& v : vertices) off_screen += !(v.sx >= 0 && v.sx < 320 && v.sy >= 0 && v.sy < 200);
    }
  }
  EXPECT_EQ(wrong, 0) << what << ": faces drawn from the wrong side";
  EXPECT_EQ(off_screen, 0) << what << ": vertex positions off the screen";
}

int inward_faces(const mesh::Mesh& m) {
  int inward = 0;
  for (int32_t i = 0; i < m.face_count; ++i) {
    const mesh::Face& f = m.faces[i];
    const V centroid = add(add(position(m.vertices[f.a]), position(m.vertices[f.b])), position(m.vertices[f.c]));
    inward += dot(front(m, f), centroid) <= 0;
  }
  return inward;
}

int edges_not_on_two_faces(const mesh::Mesh& m) {
  std::map<std::array<float, 3>, int> ids;
  std::vector<int> id(size_t(m.vertex_count));
  for (int32_t i = 0; i < m.vertex_count; ++i) {
    const mesh::Vertex& v = m.vertices[i];
    // emplace keeps the id of a position already seen, so positions P, Q, P get ids 0, 1, 0.
    // Matching is exact, with no tolerance.
    id[size_t(i)] = ids.emplace(std::array<float, 3>{v.x, v.y, v.z}, int(ids.size())).first->second;
  }
  std::map<std::pair<int, int>, int> uses;
  for (int32_t i = 0; i < m.face_count; ++i) {
    for (int k = 0; k < 3; ++k) {
      const int a = id[size_t(mesh::corner(m.faces[i], k))], b = id[size_t(mesh::corner(m.faces[i], (k + 1) % 3))];
      // Ordering the pair gives both directions of an edge one key, so winding plays no part. A
      // lone triangle returns 3; a closed tetrahedron has 12 uses over 6 edges and returns 0.
      ++uses[{std::min(a, b), std::max(a, b)}];
    }
  }
  int wrong = 0;
  for (const auto& [edge, count] : uses) wrong += count != 2;
  return wrong;
}

// The frames the program draws of `source` after each of the frames of its
// turn in `turns` (ascending), each into a cleared frame buffer, with a
// shading table that has no 0 in it: a 0 left in a frame is a pixel that no
// face covers.
std::vector<std::vector<uint8_t>> frames_at(const mesh::Mesh& source, const std::vector<int>& turns) {
  raster::build_reflection_map();
  for (uint8_t& value : raster::ReflectionMap) value = std::max<uint8_t>(value, 1);
  std::vector<mesh::Vertex> vertices(source.vertices, source.vertices + source.vertex_count);
  std::vector<mesh::Face> faces(source.faces, source.faces + source.face_count);
  std::vector<int32_t> storage(faces.size());
  driver::reserve_sort_space(source.face_count);
  mesh::the_mesh = mesh::Mesh{source.vertex_count, source.face_count, vertices.data(), faces.data()};
  std::vector<std::vector<uint8_t>> frames;
  // Skipped frames are still turned: with {1, 3}, frame 2 is transformed but not drawn. The
  // numbers must start at 1 or later and strictly rise, because one already passed never matches
  // and the loop would not end.
  for (int frame = 1, next = 0; next < int(turns.size()); ++frame) {
    geometry::transform_mesh(mesh::the_mesh, driver::kAngleA, driver::kAngleB, driver::kAngleC, driver::kEyeDistance,
                             driver::kProjectionScale);
    if (frame != turns[size_t(next)]) continue;
    ++next;
    driver::FaceList list{storage.data(), 0};
    driver::select_visible_faces(mesh::the_mesh, list);
    driver::sort_far_to_near(list);
    std::memset(display::FrameBuffer, 0, pc::kGraphicsBytes);
    driver::draw_in_order(list);
    frames.emplace_back(display::FrameBuffer, display::FrameBuffer + pc::kGraphicsBytes);
  }
  // The global mesh points into the local vectors, so it is emptied before they are destroyed.
  // Building the map again undoes the raising of its zeros to 1.
  mesh::the_mesh = mesh::Mesh{};
  raster::build_reflection_map();
  return frames;
}

int covered(const std::vector<uint8_t>& frame) {
  return int(frame.size()) - int(std::count(frame.begin(), frame.end(), uint8_t(0)));
}

Holes holes_inside(const std::vector<uint8_t>& frame, const std::vector<uint8_t>& outline_frame, int margin) {
  const int w = display::kScreenWidth, h = display::kScreenHeight;
  std::vector<uint8_t> hole(frame.size(), 0);
  Holes holes;
  // Staying `margin` pixels off each border keeps the window read below within the frame.
  for (int y = margin; y < h - margin; ++y) {
    for (int x = margin; x < w - margin; ++x) {
      if (frame[size_t(y * w + x)] != 0) continue;
      bool inside = true;
      for (int dy = -margin; dy <= margin && inside; ++dy) {
        for (int dx = -margin; dx <= margin && inside; ++dx) inside = outline_frame[size_t((y + dy) * w + x + dx)] != 0;
      }
      hole[size_t(y * w + x)] = inside;
      holes.pixels += inside;
    }
  }
  std::vector<int> stack;
  for (int start = 0; start < w * h; ++start) {
    if (!hole[size_t(start)]) continue;
    int size = 0;
    stack.assign(1, start);
    hole[size_t(start)] = 0;
    while (!stack.empty()) {
      const int p = stack.back();
      stack.pop_back();
      ++size;
      // Diagonal pixels do not join. With a margin of at least 1 no hole pixel lies in the first
      // or last column, so p - 1 and p + 1 cannot join pieces across a row end. Clearing a pixel
      // as it is pushed makes it count once.
      for (const int q : {p - 1, p + 1, p - w, p + w}) {
        if (q >= 0 && q < w * h && hole[size_t(q)]) {
          hole[size_t(q)] = 0;
          stack.push_back(q);
        }
      }
    }
    holes.largest = std::max(holes.largest, size);
  }
  return holes;
}

}  // namespace import_test
