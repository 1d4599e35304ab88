// SPDX-License-Identifier: MIT
// Scan conversion of single faces: which pixels, with which table entries.

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstring>
#include <limits>
#include <random>
#include <sstream>
#include <string>
#include <vector>

#include "display/frame_buffer.h"
#include "mesh/mesh.h"
#include "raster/face_rasterizer.h"
#include "raster/reflection_map.h"
#include "tests/support/reference_rasterizer.h"

namespace {

constexpr float kInf = std::numeric_limits<float>::infinity();
constexpr float kNaN = std::numeric_limits<float>::quiet_NaN();
constexpr uint8_t kBackground = 0xFF;  // never in the test table

// A distinct byte for most entries, 1 ... 250, so that a pixel shows which
// entry it read and 0 shows a lookup off the table.
uint8_t pattern(int index) { return uint8_t(1 + index % 250); }
uint8_t entry(int row, int column) { return pattern(row * 256 + column); }

// The normal component that maps to reflection-map coordinate `coordinate`
// (half-way between whole numbers, away from zero).
float component_for(int coordinate) {
  const float n = float((coordinate + (coordinate >= 0 ? 0.5 : -0.5) - 127.0) / 130.0);
  EXPECT_EQ(int(std::trunc(double(n) * 130.0 + 127.0)), coordinate);
  return n;
}

// A vertex at screen position (sx, sy) with map coordinates (u, v).
struct At {
  float sx, sy;
  int u = 127, v = 127;
};

mesh::Vertex vertex_of(At at) { return {0, 0, 0, component_for(at.u), component_for(at.v), 1, at.sx, at.sy}; }

// Owns mesh::the_mesh's arrays for one test; fills the table with the pattern
// and the frame with the background.
class RasterTest : public ::testing::Test {
 protected:
  void SetUp() override {
    for (int i = 0; i < raster::kReflectionMapSize; ++i) raster::ReflectionMap[i] = pattern(i);
    std::fill(std::begin(display::FrameBuffer), std::end(display::FrameBuffer), kBackground);
  }
  void TearDown() override { mesh::the_mesh = mesh::Mesh{}; }

  // Makes the mesh the given vertices and one face (0, 1, 2).
  void set_face(const std::vector<mesh::Vertex>& vertices) {
    vertices_ = vertices;
    faces_ = {{0, 1, 2, 0, 0, 0, 0}};
    mesh::the_mesh = {int32_t(vertices_.size()), 1, vertices_.data(), faces_.data()};
  }
  void draw(At a, At b, At c) {
    set_face({vertex_of(a), vertex_of(b), vertex_of(c)});
    raster::draw_face(0);
  }
  static uint8_t pixel(int row, int column) { return display::FrameBuffer[row * 320 + column]; }

  // The painted runs of every row, as "row:first-last" (or "row:column").
  static std::string painted() {
    std::ostringstream out;
    for (int row = 0; row < 200; ++row) {
      for (int x = 0; x < 320;) {
        if (pixel(row, x) == kBackground) {
          ++x;
          continue;
        }
        int end = x;
        while (end + 1 < 320 && pixel(row, end + 1) != kBackground) ++end;
        out << (out.tellp() > 0 ? " " : "") << row << ':' << x;
        if (end > x) out << '-' << end;
        x = end + 1;
      }
    }
    return out.str();
  }

  std::vector<mesh::Vertex> vertices_;
  std::vector<mesh::Face> faces_;
};

struct ShapeCase {
  const char* what;
  At a, b, c;
  const char* painted;
};

// Every pixel of these uses the map entry of the normal (0, 0, 1): (127, 127).
const ShapeCase kShapes[] = {
    {"rows 10, 12, 14: none on the top row, shared column at the bottom",
     {10, 10},
     {14, 12},
     {8, 14},
     "11:9-11 12:9-13 13:8-10 14:8"},
    // Flat top, every order of the vertices: the horizontal edge paints row 10.
    {"flat top PQR", {10, 10}, {16, 10}, {12, 13}, "10:10-15 11:10-13 12:11-12 13:11"},
    {"flat top QRP", {16, 10}, {12, 13}, {10, 10}, "10:10-15 11:10-13 12:11-12 13:11"},
    {"flat top RPQ", {12, 13}, {10, 10}, {16, 10}, "10:10-15 11:10-13 12:11-12 13:11"},
    {"flat top PRQ", {10, 10}, {12, 13}, {16, 10}, "10:10-15 11:10-13 12:11-12 13:11"},
    {"flat top RQP", {12, 13}, {16, 10}, {10, 10}, "10:10-15 11:10-13 12:11-12 13:11"},
    {"flat top QPR", {16, 10}, {10, 10}, {12, 13}, "10:10-15 11:10-13 12:11-12 13:11"},
    // Flat bottom: the last edge traced decides row 13.
    {"flat bottom, horizontal edge first, ends at L", {8, 13}, {16, 13}, {12, 10}, "11:10-12 12:9-13 13:8"},
    {"flat bottom, horizontal edge first, ends at R", {16, 13}, {8, 13}, {12, 10}, "11:10-12 12:9-13 13:15"},
    {"flat bottom, horizontal edge second, then T-R", {12, 10}, {8, 13}, {16, 13}, "11:10-12 12:9-13 13:8-14"},
    {"flat bottom, horizontal edge second, then L-T", {12, 10}, {16, 13}, {8, 13}, "11:10-12 12:9-13 13:8-15"},
    {"flat bottom, horizontal edge third", {8, 13}, {12, 10}, {16, 13}, "11:10-12 12:9-13 13:8-15"},
    {"flat bottom, horizontal edge third, reversed", {16, 13}, {12, 10}, {8, 13}, "11:10-12 12:9-13 13:8-15"},
    {"one row: the last edge (c to a) decides", {10, 5}, {20, 5}, {15, 5}, "5:10-14"},
    {"one point", {7.9f, 3.9f}, {7, 3}, {7.5f, 3.5f}, "3:7"},
    // sy -0.5 truncates to row 0, -1.5 to row -1.
    {"flat top at sy -0.5 is row 0", {10, -0.5f}, {20, -0.5f}, {15, 3}, "0:10-19 1:11-17 2:13-15 3:14"},
    {"flat top at sy -1.5 is row -1", {10, -1.5f}, {20, -1.5f}, {15, 3}, "0:11-17 1:12-16 2:13-15 3:15"},
    // sx -1.5 truncates to column -1; a crossing there is still a crossing,
    // so the rows keep their spans (the pixel at -1 itself is dropped).
    {"crossings on column -1", {-1.5f, 10}, {5, 12}, {-1.5f, 14}, "11:0-1 12:0-4 13:0-1"},
    // Pixels off the sides are dropped, not wrapped into the next row.
    {"off the left edge", {-5, 10}, {5, 10}, {0, 12}, "10:0-4 11:0-1 12:0"},
    {"off the right edge", {315, 10}, {325, 10}, {320, 12}, "10:315-319 11:317-319"},
    {"off the top-left corner", {-10, 0}, {-8, 0}, {5, 0}, "0:0-4"},
    {"off the bottom-right corner", {315, 199}, {317, 199}, {330, 199}, "199:315-319"},
    {"below the screen", {10, 200}, {20, 200}, {15, 260}, ""},
    {"above the screen", {10, -60}, {20, -60}, {15, -1}, ""},
};

TEST_F(RasterTest, PaintsExactlyTheRowsAndColumnsOfSmallTriangles) {
  for (const ShapeCase& shape : kShapes) {
    SetUp();
    draw(shape.a, shape.b, shape.c);
    EXPECT_EQ(painted(), shape.painted) << shape.what;
    const uint8_t centre = entry(127, 127);
    for (int i = 0; i < pc::kGraphicsBytes; ++i) {
      if (display::FrameBuffer[i] != kBackground) {
        ASSERT_EQ(display::FrameBuffer[i], centre) << shape.what;
      }
    }
  }
}

TEST_F(RasterTest, SharedColumnTakesTheFirstCrossingsCoordinates) {
  // a-b reaches rows 11 ... 13 first (u 110, 120, 130), c-a second on the
  // same column (u 90, 80, 70). Row 14: the horizontal edge b-c, then c-a
  // replaces its second crossing: columns 11 (u 140) and 10 (u 60), swapped.
  draw({10, 10, 100}, {11, 14, 140}, {10, 14, 60});
  EXPECT_EQ(painted(), "11:10 12:10 13:10 14:10");
  EXPECT_EQ(pixel(11, 10), entry(127, 110));
  EXPECT_EQ(pixel(12, 10), entry(127, 120));
  EXPECT_EQ(pixel(13, 10), entry(127, 130));
  EXPECT_EQ(pixel(14, 10), entry(127, 60));
}

TEST_F(RasterTest, SwappedCrossingsPaintTheSameSpan) {
  // A flat top with crossings at 50 (u 100) and 60 (u 110), in either order:
  // columns 50 ... 59 with u 100 ... 109.
  for (bool reversed : {false, true}) {
    SetUp();
    const At left{50, 5, 100, 90}, right{60, 5, 110, 90}, below{55, 8, 105, 90};
    reversed ? draw(right, left, below) : draw(left, right, below);
    EXPECT_EQ(pixel(5, 49), kBackground);
    for (int x = 50; x < 60; ++x) EXPECT_EQ(pixel(5, x), entry(90, 100 + (x - 50))) << x;
    EXPECT_EQ(pixel(5, 60), kBackground);
  }
}

TEST_F(RasterTest, InterpolatesMapCoordinatesAlongTheRow) {
  // One row; the last edge, c to a, gives the span: u 0 ... 255 over 100
  // columns, du = 255 * 256 / 100 = 652 (truncated); v 200 down to 100, dv = -256.
  draw({0, 7, 0, 200}, {50, 7.9f, 0, 0}, {100, 7, 255, 100});
  ASSERT_EQ(painted(), "7:0-99");
  for (int x = 0; x < 100; ++x) {
    EXPECT_EQ(pixel(7, x), entry(200 - x, (x * 652) >> 8)) << x;
  }
}

TEST_F(RasterTest, LookupsAtTheTableEdges) {
  // One-pixel faces with u, v just off the table's columns and rows.
  struct Lookup {
    int u, v;
    int expected;
  };  // -1: off the table, 0
  const Lookup lookups[] = {
      {-1, 100, entry(99, 255)},   // the last entry of the row above
      {256, 100, entry(101, 0)},   // the first entry of the row below
      {100, -1, entry(255, 100)},  // v is taken modulo 256
      {100, 256, entry(0, 100)},
      {-3, 127, entry(126, 253)},
      {257, 257, entry(2, 1)},
      {-1, 0, 0},     // before the first entry
      {256, 255, 0},  // after the last entry
      {-3, 256, 0},
  };
  for (const Lookup& lookup : lookups) {
    SetUp();
    const At at{30, 40, lookup.u, lookup.v};
    draw(at, at, at);
    EXPECT_EQ(painted(), "40:30") << lookup.u << ", " << lookup.v;
    EXPECT_EQ(pixel(40, 30), lookup.expected) << lookup.u << ", " << lookup.v;
  }
  // u = -1 comes from nx * 130 + 127 = -1.5: truncated toward zero, not down.
  SetUp();
  mesh::Vertex v = vertex_of({30, 40, 0, 100});
  v.nx = float(-128.5 / 130.0);
  set_face({v, v, v});
  raster::draw_face(0);
  EXPECT_EQ(pixel(40, 30), entry(99, 255));
}

// The edge walk that drawing follows, pinned on the reference rasterizer
// (which the faces drawn are compared with below and in the hardening tests).
class EdgeWalkTest : public RasterTest {
 protected:
  void SetUp() override {
    RasterTest::SetUp();
    for (reference::SpanRow& row : rows) row.has_first = row.has_second = false;
  }
  void set_vertices(std::vector<At> at) {
    vertices.clear();
    for (At a : at) vertices.push_back(vertex_of(a));
  }
  void trace_edge(int a, int b) { reference::trace_edge(rows, vertices[size_t(a)], vertices[size_t(b)]); }
  std::vector<mesh::Vertex> vertices;
  reference::SpanRow rows[200];
};

TEST_F(EdgeWalkTest, RightWalkEndsOnOrShortOfItsColumnLeftWalkExactlyOnIt) {
  set_vertices({{75, 10}, {101, 30}, {49, 30}});
  trace_edge(0, 1);
  EXPECT_FALSE(rows[10].has_first);
  EXPECT_EQ(rows[11].first_x, 76);
  EXPECT_EQ(rows[30].first_x, 100);
  EXPECT_FALSE(rows[31].has_first);
  trace_edge(2, 0);  // upwards: walked from its upper end all the same
  EXPECT_EQ(rows[11].second_x, 73);
  EXPECT_EQ(rows[30].second_x, 49);
  trace_edge(1, 0);  // a third crossing replaces the second
  EXPECT_EQ(rows[11].first_x, 76);
  EXPECT_EQ(rows[11].second_x, 76);
  for (int row = 11; row <= 30; ++row) {
    EXPECT_EQ(rows[row].first_u, 127);
    EXPECT_EQ(rows[row].second_v, 127);
  }
}

TEST_F(EdgeWalkTest, TallEdgeRecordsTheScreenRowsAsTheFullWalkDoes) {
  // From row -50 to row 250: 300 steps, of which rows 0 ... 199 are recorded.
  set_vertices({{0, -50, 0, 250}, {100, 250, 255, 10}});
  trace_edge(1, 0);
  int32_t dx = 100 * 256 / 300, du = 255 * 256 / 300, dv = (10 - 250) * 256 / 300;
  int32_t x = 0 * 256 + dx, u = 0 * 256 + du, v = 250 * 256 + dv;
  for (int row = -49; row <= 250; ++row) {
    if (row >= 0 && row < 200) {
      const reference::SpanRow& entry = rows[row];
      ASSERT_EQ(entry.first_x, x >> 8) << row;
      ASSERT_EQ(entry.first_u, u >> 8) << row;
      ASSERT_EQ(entry.first_v, v >> 8) << row;
      ASSERT_FALSE(entry.has_second) << row;
    }
    x += dx;
    u += du;
    v += dv;
  }
  EXPECT_EQ(rows[0].first_x, 16);
  EXPECT_EQ(rows[199].first_x, 82);
  EXPECT_EQ(rows[0].first_u, 42);
  // The product draws such an edge's face as the walk gives it.
  set_face({vertex_of({0, -50, 0, 250}), vertex_of({100, 250, 255, 10}), vertex_of({0, 250, 0, 10})});
  static uint8_t expected[pc::kGraphicsBytes];
  std::fill(std::begin(expected), std::end(expected), kBackground);
  reference::draw_face(mesh::the_mesh, mesh::the_mesh.faces[0], raster::ReflectionMap, expected);
  raster::draw_face(0);
  EXPECT_TRUE(std::equal(std::begin(expected), std::end(expected), std::begin(display::FrameBuffer)));
}

TEST_F(EdgeWalkTest, HorizontalEdgeReplacesTheRow) {
  set_vertices({{20, 5, 1, 2}, {10, 5, 3, 4}});
  trace_edge(0, 1);
  trace_edge(1, 0);  // replaces: its upper end is the first vertex on a tie
  const reference::SpanRow& row = rows[5];
  EXPECT_EQ(row.first_x, 10);
  EXPECT_EQ(row.second_x, 20);
  EXPECT_EQ(row.first_u, 3);
  EXPECT_EQ(row.first_v, 4);
  EXPECT_EQ(row.second_u, 1);
  EXPECT_EQ(row.second_v, 2);
  for (int r = 0; r < 200; ++r) {
    if (r != 5) {
      EXPECT_FALSE(rows[r].has_first) << r;
    }
  }
}

TEST_F(RasterTest, UnusableVerticesDrawNothing) {
  const float kBeyond = 2147483648.0f;  // 2^31: its column does not fit in 32 bits
  struct Bad {
    float sx, sy, nx, ny;
  };
  const Bad bad[] = {
      {kNaN, 10, 0, 0},    {10, kNaN, 0, 0},     {kInf, 10, 0, 0},   {10, -kInf, 0, 0},
      {kBeyond, 10, 0, 0}, {10, -kBeyond, 0, 0}, {3e9f, 3e9f, 0, 0}, {10, 10, kNaN, 0},
      {10, 10, 0, kInf},   {10, 10, 1e30f, 0},   {10, 10, 0, -2e5f},
  };
  for (const Bad& b : bad) {
    SetUp();
    mesh::Vertex broken = vertex_of({0, 0});
    broken.sx = b.sx;
    broken.sy = b.sy;
    broken.nx += b.nx;
    broken.ny += b.ny;
    set_face({vertex_of({5, 5}), broken, vertex_of({100, 150})});
    raster::draw_face(0);
    EXPECT_EQ(painted(), "") << b.sx << ", " << b.sy << ", " << b.nx << ", " << b.ny;
  }
}

TEST_F(RasterTest, FarOffTrianglesStayOffAndHugeOnesCoverTheScreen) {
  const float kFar = 2e9f;
  const At far_off[][3] = {
      {{-kFar, 10}, {-kFar + 5000, 100}, {-1, 150}},  // left, touching column -1
      {{320, -kFar}, {kFar, 100}, {kFar, kFar}},      // right
      {{-kFar, -kFar}, {kFar, -kFar}, {0, -1}},       // above
      {{-kFar, 200}, {kFar, kFar}, {0, kFar}},        // below
  };
  for (const auto& t : far_off) {
    SetUp();
    draw(t[0], t[1], t[2]);
    EXPECT_EQ(painted(), "");
  }
  SetUp();
  draw({-kFar, -kFar}, {kFar, -kFar}, {0, kFar});
  EXPECT_TRUE(std::all_of(std::begin(display::FrameBuffer), std::end(display::FrameBuffer),
                          [](uint8_t p) { return p == entry(127, 127); }));
}

// Draws the current face with both rasterizers and compares every pixel.
::testing::AssertionResult same_as_reference(const char* what) {
  static uint8_t expected[pc::kGraphicsBytes];
  std::memcpy(expected, display::FrameBuffer, sizeof expected);
  reference::draw_face(mesh::the_mesh, mesh::the_mesh.faces[0], raster::ReflectionMap, expected);
  raster::draw_face(0);
  for (int i = 0; i < pc::kGraphicsBytes; ++i) {
    if (display::FrameBuffer[i] != expected[i]) {
      return ::testing::AssertionFailure() << what << ": row " << i / 320 << ", column " << i % 320 << " is "
                                           << int(display::FrameBuffer[i]) << ", expected " << int(expected[i]);
    }
  }
  return ::testing::AssertionSuccess();
}

TEST_F(RasterTest, RandomTrianglesMatchThePlainWalk) {
  std::mt19937 random(2024);
  std::uniform_real_distribution<float> normal(-1.15f, 1.15f);
  std::uniform_int_distribution<int> fraction(0, 3);
  // Whole, half and odd fractions, so that truncation and ties both occur.
  const float fractions[] = {0.0f, 0.5f, 0.25f, 0.999f};
  auto vertex = [&](float cx, float cy, float spread) {
    std::uniform_real_distribution<float> offset(-spread, spread);
    mesh::Vertex v = vertex_of({0, 0});
    v.sx = std::floor(cx + offset(random)) + fractions[fraction(random)];
    v.sy = std::floor(cy + offset(random)) + fractions[fraction(random)];
    v.nx = normal(random);
    v.ny = normal(random);
    return v;
  };
  std::uniform_real_distribution<float> centre_x(-60, 380), centre_y(-60, 260);
  for (int i = 0; i < 6000; ++i) {
    // Mostly small faces (many one-pixel rows and shared columns), some large.
    const float spread = i % 3 == 0 ? 150.0f : i % 3 == 1 ? 12.0f : 3.0f;
    const float cx = centre_x(random), cy = centre_y(random);
    set_face({vertex(cx, cy, spread), vertex(cx, cy, spread), vertex(cx, cy, spread)});
    ASSERT_TRUE(same_as_reference(("random face " + std::to_string(i)).c_str()));
  }
}

TEST_F(RasterTest, FacesEitherSideOfTheSmallCornerLimitsMatchThePlainWalk) {
  // On 32-bit processors faces whose corners lie on screen columns, with
  // rows and map coordinates within -128 ... 383 and u in the table row,
  // divide by reciprocals and draw their spans unclipped; others take the
  // general walk: faces with a corner on either side of the limits, with the
  // longest edges and map steps the reciprocals take among them.
  struct Case {
    At a, b, c;
  };
  const Case cases[] = {
      {{10, -128.5f}, {300, 383.9f}, {150, 7}},  // an edge of 511 rows
      {{10, -129.0f}, {300, 383.9f}, {150, 7}},
      {{10, -128.0f}, {300, 384.0f}, {150, 7}},
      {{0.5f, 5}, {319.9f, 190}, {160, 7}},                          // spans across the screen
      {{-1.0f, 5}, {319.9f, 190}, {160, 7}},                         // off the left edge
      {{0.5f, 5}, {320.0f, 190}, {160, 7}},                          // and the right
      {{20, 10, 127, -128}, {300, 150, 255, 383}, {40, 180, 0, 0}},  // map steps of 511
      {{20, 10, 127, -129}, {300, 150, 255, 383}, {40, 180, 0, 0}},
      {{20, 10, 127, 5}, {300, 150, 255, 384}, {40, 180, 0, 0}},
      {{20, 10, 0, 5}, {300, 150, 256, 5}, {40, 180, 255, 0}},  // u leaving the table row
      {{20, 10, -1, 5}, {300, 150, 255, 5}, {40, 180, 255, 0}},
  };
  for (const Case& c : cases) {
    SetUp();
    set_face({vertex_of(c.a), vertex_of(c.b), vertex_of(c.c)});
    EXPECT_TRUE(same_as_reference("face at the small corner limits"));
    EXPECT_NE(painted(), "");
  }
}

TEST_F(RasterTest, CoordinatesBeyond32BitFixedPointMatchThePlainWalkIn64Bits) {
  // Columns and map coordinates whose 256-fold values, steps or accumulators
  // do not fit in 32 bits; each face has only a few rows on screen.
  struct Wide {
    At a, b, c;
  };
  const float kWide = 9e6f;  // 256 * kWide > 2^31
  const Wide cases[] = {
      {{300, 18}, {-kWide, kWide}, {-kWide + 1e6f, kWide}},  // long edges down to the left
      {{10, 18}, {kWide, kWide}, {kWide - 1e6f, kWide}},     // and to the right
      {{-kWide, 150}, {kWide, 151}, {30, 153}},
      {{40, -30}, {kWide, -kWide}, {41, 30}},
  };
  for (const Wide& w : cases) {
    SetUp();
    set_face({vertex_of(w.a), vertex_of(w.b), vertex_of(w.c)});
    EXPECT_TRUE(same_as_reference("wide face"));
    EXPECT_NE(painted(), "");
  }
  // Map coordinates near +-9,100,000 (normals some 70,000 long).
  SetUp();
  std::vector<mesh::Vertex> v = {vertex_of({100, 10}), vertex_of({120, 20}), vertex_of({110, 30})};
  v[0].nx = -70000.0f;
  v[1].nx = 70000.0f;
  v[1].ny = 69000.0f;
  v[2].ny = -70000.0f;
  set_face(v);
  EXPECT_TRUE(same_as_reference("wide map coordinates"));
  EXPECT_NE(painted(), "");
}

}  // namespace
