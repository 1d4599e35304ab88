// SPDX-License-Identifier: MIT
#include "tests/raster/x87_check/assembly_checks.h"

#include <algorithm>
#include <bit>
#include <cstring>
#include <iterator>
#include <limits>
#include <random>
#include <vector>

#include "display/frame_buffer.h"
#include "display/frame_copy.h"
#include "driver/depth_sort.h"
#include "driver/face_order.h"
#include "geometry/transform.h"
#include "geometry/transform_x86.h"
#include "mesh/mesh.h"
#include "raster/raster_corner.h"
#include "raster/reflection_map.h"
#include "raster/small_face.h"
#include "tests/raster/corner_conversion_cases.h"

namespace assembly_checks {

namespace {

using raster::RasterCorner;

constexpr int kFaces = 600000;
constexpr int kFullCheckEvery = 4096;  // faces between checks of the whole picture for stray writes

// Fixed seed, and values by modulo rather than by a library's distributions:
// the same table wherever it runs.
class Draw {
 public:
  explicit Draw(uint32_t seed) : engine_(seed) {}
  uint32_t bits() { return uint32_t(engine_()); }
  int32_t in(int32_t low, int32_t high) { return low + int32_t(bits() % uint32_t(high - low + 1)); }
  bool one_in(uint32_t n) { return bits() % n == 0; }

 private:
  std::mt19937 engine_;
};

// The fast path's ranges (raster_corner.h): columns on screen, u in the
// table row, rows and v within the small range.
constexpr int32_t kLowX = 0, kHighX = 319, kLowU = 0, kHighU = 255;
constexpr int32_t kLowSmall = raster::kSmallCornerMin, kHighSmall = raster::kSmallCornerMax;

int32_t near(Draw& draw, int32_t centre, int32_t reach, int32_t low, int32_t high) {
  return std::clamp(centre + draw.in(-reach, reach), low, high);
}

// A value at or next to one end of its range.
int32_t at_limit(Draw& draw, int32_t low, int32_t high) {
  const int32_t step = draw.in(0, 2);
  return draw.one_in(2) ? low + step : high - step;
}

// One face of the table: mostly small faces near one another, as a mesh
// has them; some across the whole range, some at its limits; rows and
// columns shared between corners.
void make_face(Draw& draw, RasterCorner corner[3]) {
  const uint32_t kind = draw.bits() % 64;
  if (kind == 0) {
    for (int i = 0; i < 3; ++i) {
      corner[i] = {draw.in(kLowX, kHighX), draw.in(kLowSmall, kHighSmall), draw.in(kLowU, kHighU),
                   draw.in(kLowSmall, kHighSmall), 0};
    }
  } else if (kind < 6) {
    for (int i = 0; i < 3; ++i) {
      corner[i] = {at_limit(draw, kLowX, kHighX), at_limit(draw, kLowSmall, kHighSmall), at_limit(draw, kLowU, kHighU),
                   at_limit(draw, kLowSmall, kHighSmall), 0};
    }
  } else {
    static constexpr int32_t kReach[] = {0, 1, 2, 3, 5, 8, 16, 40};
    const int32_t reach = kReach[draw.bits() % 8];
    const int32_t x = draw.in(kLowX, kHighX), y = draw.in(-12, 211);
    const int32_t u = draw.in(kLowU, kHighU), v = draw.in(kLowSmall, kHighSmall);
    const int32_t map_reach = draw.one_in(4) ? 128 : reach * 4;
    for (int i = 0; i < 3; ++i) {
      corner[i] = {near(draw, x, reach, kLowX, kHighX), near(draw, y, reach, kLowSmall, kHighSmall),
                   near(draw, u, map_reach, kLowU, kHighU), near(draw, v, map_reach, kLowSmall, kHighSmall), 0};
    }
  }
  // Shared rows (flat tops and bottoms, one-row faces) and columns.
  if (draw.one_in(6)) corner[draw.in(0, 2)].y = corner[draw.in(0, 2)].y;
  if (draw.one_in(12)) corner[0].y = corner[1].y = corner[2].y;
  if (draw.one_in(8)) corner[draw.in(0, 2)].x = corner[draw.in(0, 2)].x;
  for (int i = 0; i < 3; ++i) corner[i].flags = raster::kSmallFaceFlags | raster::kCornerNarrow;
}

void print_face(FILE* out, int index, const RasterCorner corner[3]) {
  std::fprintf(out, "face %d:", index);
  for (int i = 0; i < 3; ++i) {
    std::fprintf(out, " (x %d, y %d, u %d, v %d)", int(corner[i].x), int(corner[i].y), int(corner[i].u),
                 int(corner[i].v));
  }
  std::fprintf(out, "\n");
}

}  // namespace

int64_t small_face_mismatches(FILE* out) {
  Draw draw(20260103);
  for (uint8_t& entry : raster::ReflectionMap) entry = uint8_t(draw.bits());
  // The table too is checked for stray writes: in this program it lies just
  // before the picture, where a row above the screen would land.
  const std::vector<uint8_t> map(std::begin(raster::ReflectionMap), std::end(raster::ReflectionMap));
  uint8_t* const frame = display::FrameBuffer;
  constexpr int kWidth = display::kScreenWidth, kHeight = display::kScreenHeight;
  for (int i = 0; i < kWidth * kHeight; ++i) frame[i] = uint8_t(draw.bits());
  // The picture before each face, and the C++'s rows of it after.
  std::vector<uint8_t> before(frame, frame + kWidth * kHeight);
  std::vector<uint8_t> expected(kWidth * kHeight);
  int64_t mismatches = 0;
  auto report = [&](int index, const RasterCorner corner[3], const char* what) {
    if (++mismatches <= 5) {
      std::fprintf(out, "small face: %s\n", what);
      print_face(out, index, corner);
    }
  };
  for (int index = 0; index < kFaces; ++index) {
    RasterCorner corner[3];
    make_face(draw, corner);
    // Every byte a face writes lies on its rows.
    const int32_t top = std::max(std::min({corner[0].y, corner[1].y, corner[2].y}), 0);
    const int32_t bottom = std::min(std::max({corner[0].y, corner[1].y, corner[2].y}), kHeight - 1);
    const size_t first = size_t(top) * kWidth, bytes = top <= bottom ? size_t(bottom - top + 1) * kWidth : 0;

    raster::draw_small_face(corner[0], corner[1], corner[2]);
    std::memcpy(expected.data() + first, frame + first, bytes);
    std::memcpy(frame + first, before.data() + first, bytes);
    draw_small_face_x86(&corner[0], &corner[1], &corner[2]);
    if (std::memcmp(frame + first, expected.data() + first, bytes) != 0) report(index, corner, "pixels differ");
    std::memcpy(frame + first, before.data() + first, bytes);
    if ((index + 1) % kFullCheckEvery == 0 || index + 1 == kFaces) {
      if (std::memcmp(frame, before.data(), before.size()) != 0 ||
          std::memcmp(raster::ReflectionMap, map.data(), map.size()) != 0) {
        report(index, corner, "a byte off the face's rows changed (this face or one of the faces before it)");
        std::memcpy(frame, before.data(), before.size());
        std::memcpy(raster::ReflectionMap, map.data(), map.size());
      }
    }
  }
  return mismatches;
}

int64_t corner_mismatches(FILE* out) {
  const std::vector<float> values = corner_cases::sweep();
  const size_t n = values.size();
  std::vector<mesh::Vertex> vertices(n);
  for (size_t i = 0; i < n; ++i) {
    vertices[i] = mesh::Vertex{};
    vertices[i].sx = values[(i * 11 + 7) % n];
    vertices[i].sy = values[(i * 5 + 2) % n];
    vertices[i].nx = values[(i * 17 + 3) % n];
    vertices[i].ny = values[(i * 31 + 9) % n];
  }
  std::vector<RasterCorner> expected(n);
  raster::convert_corners(vertices.data(), int32_t(n), expected.data());
  std::vector<int32_t> indices;
  for (size_t i = 0; i < n; i += 2) indices.push_back(int32_t(i));
  std::shuffle(indices.begin(), indices.end(), std::mt19937(5));
  constexpr RasterCorner kUntouched{-7, -7, -7, -7, 0xDEAD};
  std::vector<RasterCorner> corners(n, kUntouched);
  convert_corners_x86(vertices.data(), indices.data(), int32_t(indices.size()), corners.data());
  int64_t mismatches = 0;
  for (size_t i = 0; i < n; ++i) {
    const RasterCorner& want = i % 2 == 0 ? expected[i] : kUntouched;
    if (!corner_cases::same(corners[i], want) && ++mismatches <= 5) {
      std::fprintf(out, "corner %zu (sx %a sy %a nx %a ny %a): got %d %d %d %d flags %u, want %d %d %d %d flags %u\n",
                   i, double(vertices[i].sx), double(vertices[i].sy), double(vertices[i].nx), double(vertices[i].ny),
                   int(corners[i].x), int(corners[i].y), int(corners[i].u), int(corners[i].v),
                   unsigned(corners[i].flags), int(want.x), int(want.y), int(want.u), int(want.v),
                   unsigned(want.flags));
    }
  }
  return mismatches;
}

int64_t transform_mismatches(FILE* out) {
  Draw draw(31);
  constexpr int kMeshes = 200, kVertices = 512, kFaces = 1024;
  constexpr float kDistance = 3.0f;
  // Floats of every kind, ordinary ones most often.
  auto value = [&draw]() -> float {
    switch (draw.bits() % 16) {
      case 0:
        return std::bit_cast<float>(draw.bits());  // anything, NaNs with payloads included
      case 1:
        return std::bit_cast<float>(draw.bits() & 0x807FFFFFu);  // denormal or zero
      case 2:
        return draw.one_in(2) ? std::numeric_limits<float>::infinity() : -std::numeric_limits<float>::max();
      case 3:
        return -kDistance + float(draw.in(-4, 4)) * 1e-7f;  // at the eye, or just before or behind it
      case 4:
        return float(draw.in(-1000000, 1000000)) * 1e30f;
      default:
        return float(draw.in(-3000000, 3000000)) * 1e-6f;
    }
  };
  int64_t mismatches = 0;
  std::vector<mesh::Vertex> vertices_x86(kVertices), vertices_cxx(kVertices);
  std::vector<mesh::Face> faces_x86(kFaces), faces_cxx(kFaces);
  for (int m = 0; m < kMeshes; ++m) {
    // Most vertices as a mesh has them, the rest with values of every kind.
    auto ordinary = [&draw]() { return float(draw.in(-3000000, 3000000)) * 1e-6f; };
    for (mesh::Vertex& v : vertices_x86) {
      v = draw.one_in(4) ? mesh::Vertex{value(), value(), value(), value(), value(), value(), value(), value()}
                         : mesh::Vertex{ordinary(), ordinary(), ordinary(), ordinary(), ordinary(), ordinary(), 0, 0};
    }
    for (mesh::Face& f : faces_x86) {
      f = {draw.in(0, kVertices - 1),
           draw.in(0, kVertices - 1),
           draw.in(0, kVertices - 1),
           value(),
           value(),
           value(),
           value()};
    }
    vertices_cxx = vertices_x86;
    faces_cxx = faces_x86;
    // Angles of every size, the demo's steps among them.
    const float a = float(draw.in(-700, 700)) * 0.01f, b = float(draw.in(-700, 700)) * 0.01f;
    const float c = m % 2 == 0 ? 0.01f : float(draw.in(-700, 700)) * 0.01f;
    const float scale = m % 4 == 0 ? value() : float(draw.in(1, 1000));
    mesh::Mesh mesh_x86{kVertices, kFaces, vertices_x86.data(), faces_x86.data()};
    mesh::Mesh mesh_cxx{kVertices, kFaces, vertices_cxx.data(), faces_cxx.data()};
    geometry::transform_mesh(mesh_x86, a, b, c, kDistance, scale, 1, nullptr);
    geometry::transform_mesh_cxx(mesh_cxx, a, b, c, kDistance, scale);
    for (int i = 0; i < kVertices; ++i) {
      if (std::memcmp(&vertices_x86[i], &vertices_cxx[i], sizeof(mesh::Vertex)) != 0 && ++mismatches <= 5) {
        std::fprintf(out, "transform: mesh %d, vertex %d differs\n", m, i);
      }
    }
    for (int i = 0; i < kFaces; ++i) {
      if (std::memcmp(&faces_x86[i], &faces_cxx[i], sizeof(mesh::Face)) != 0 && ++mismatches <= 5) {
        std::fprintf(out, "transform: mesh %d, face %d differs\n", m, i);
      }
    }
  }
  return mismatches;
}

int64_t sort_mismatches(FILE* out) {
  Draw draw(4);
  constexpr int32_t kFaces = 5000;
  std::vector<mesh::Face> faces(kFaces);
  const mesh::Mesh saved = mesh::the_mesh;
  mesh::the_mesh = mesh::Mesh{0, kFaces, nullptr, faces.data()};
  int64_t mismatches = 0;
  if (!driver::reserve_sort_space(kFaces)) {
    std::fprintf(out, "sort: no room\n");
    mismatches = 1;
  }
  static constexpr float kSpecial[] = {0.0f,
                                       -0.0f,
                                       std::numeric_limits<float>::infinity(),
                                       -std::numeric_limits<float>::infinity(),
                                       std::numeric_limits<float>::quiet_NaN(),
                                       -std::numeric_limits<float>::quiet_NaN(),
                                       1e-40f,
                                       -1e-40f};
  // After the random rounds, the shapes that leave passes out: one depth
  // throughout (no pass), lists of two and three, and depths whose bits
  // differ only in the top byte (one pass, the last digit), only in the
  // lowest (one pass, the first) or only in the middle two (two passes).
  constexpr int kRandomRounds = 40;
  auto bits_depth = [](uint32_t bits) { return std::bit_cast<float>(bits); };
  for (int round = 0; round < kRandomRounds + 5 && mismatches == 0; ++round) {
    // Few distinct depths in some rounds (long runs of equal keys), any in others.
    const int32_t distinct = round % 2 == 0 ? 16 : 1 << 30;
    for (mesh::Face& face : faces) {
      switch (round - kRandomRounds) {
        case 0:
          face.depth = 1.5f;
          break;
        case 2:
          face.depth = bits_depth(uint32_t(draw.in(0x01, 0xFE)) << 24 | 0x123456u);
          break;
        case 3:
          face.depth = bits_depth(0x3F800000u | draw.bits() % 256);
          break;
        case 4:
          face.depth = bits_depth(0xBF000000u | (draw.bits() & 0xFFFF00u));
          break;
        default:
          face.depth = draw.one_in(20) ? kSpecial[draw.bits() % 8]
                                       : float(draw.in(0, distinct - 1) % distinct) * (round % 4 < 2 ? 0.001f : -3.5f);
      }
    }
    const int32_t length = round == kRandomRounds + 1 ? draw.in(2, 3) : draw.in(2, kFaces);
    std::vector<int32_t> sorted(static_cast<size_t>(length)), expected;
    for (int32_t& index : sorted) index = draw.in(0, kFaces - 1);
    expected = sorted;
    driver::FaceList list{sorted.data(), int32_t(sorted.size())}, reference{expected.data(), int32_t(expected.size())};
    driver::sort_far_to_near(list);
    driver::stable_sort_in_place(reference);
    if (sorted != expected && ++mismatches <= 5) std::fprintf(out, "sort: round %d differs\n", round);
  }
  mesh::the_mesh = saved;
  return mismatches;
}

int64_t present_mismatches(FILE* out) {
  Draw draw(70086);
  constexpr size_t kBytes = display::kScreenWidth * display::kScreenHeight;
  int64_t mismatches = 0;
  for (int frame = 0; frame < 4; ++frame) {
    std::vector<uint8_t> picture(kBytes);
    for (uint8_t& byte : picture) byte = uint8_t(draw.bits());
    // Each routine gets the same buffer and a screen of old bytes, with a
    // guard byte beyond each end that neither may touch.
    std::vector<uint8_t> buffer_cxx = picture, buffer_x86 = picture;
    std::vector<uint8_t> screen_cxx(kBytes + 2, 0xA5), screen_x86(kBytes + 2, 0xA5);
    display::copy_and_clear_frame(buffer_cxx.data(), screen_cxx.data() + 1);
    copy_and_clear_frame_x86(buffer_x86.data(), screen_x86.data() + 1);
    const bool cleared = std::all_of(buffer_x86.begin(), buffer_x86.end(), [](uint8_t b) { return b == 0; });
    if (buffer_cxx != buffer_x86 || screen_cxx != screen_x86 || !cleared ||
        !std::equal(picture.begin(), picture.end(), screen_x86.begin() + 1)) {
      if (++mismatches <= 5) std::fprintf(out, "present: frame %d differs\n", frame);
    }
  }
  return mismatches;
}

}  // namespace assembly_checks
