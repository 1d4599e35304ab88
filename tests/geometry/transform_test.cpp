// SPDX-License-Identifier: MIT
// The per-frame rotation, projection, face normal and depth.

#include <gtest/gtest.h>

#include <algorithm>
#include <bit>
#include <cmath>
#include <cstring>
#include <random>
#include <vector>

#include "geometry/transform.h"

namespace {

// The driver's parameters.
constexpr float kA = 0.03f, kB = 0.05f, kC = 0.02f, kDistance = 2.0f, kScale = 600.0f;

// The normal starts equal to the position, so a test can compare the two after a turn. The last
// two values, -7, are placeholders for the screen position: a transform that failed to write it
// would leave -7 behind.
mesh::Vertex vertex_at(float x, float y, float z) { return {x, y, z, x, y, z, -7.0f, -7.0f}; }

// The mesh only points into the two vectors, so they must outlive it and must not grow while it is
// in use. The face count is passed separately, so a test can keep a face record behind a count of
// zero.
mesh::Mesh mesh_of(std::vector<mesh::Vertex>& vertices, std::vector<mesh::Face>& faces, int32_t face_count) {
  return mesh::Mesh{int32_t(vertices.size()), face_count, vertices.data(), faces.data()};
}

// The three vertices are the unit axes, so each turned position is simply one column of the
// rotation matrix.
TEST(Transform, FirstCallTurnsAndProjectsTheWorkedExamples) {
  std::vector<mesh::Vertex> v = {vertex_at(1, 0, 0), vertex_at(0, 1, 0), vertex_at(0, 0, 1)};
  std::vector<mesh::Face> f = {{0, 1, 2, 0, 0, 0, 0}};
  mesh::Mesh m = mesh_of(v, f, 1);
  geometry::transform_mesh(m, kA, kB, kC, kDistance, kScale);

  EXPECT_NEAR(v[0].x, 0.99938, 5e-6);
  EXPECT_NEAR(v[0].y, -0.02899, 5e-6);
  EXPECT_NEAR(v[0].z, -0.01997, 5e-6);
  EXPECT_EQ(v[0].sx, 460.0f);  // from the unturned (1, 0, 0)
  // With z = 0 the divisor is 0 + 2, so x gives 1 / 2 * 600 + 160 = 460, while y = 0 stays at the
  // centre row, 100.
  EXPECT_EQ(v[0].sy, 100.0f);
  EXPECT_NEAR(v[1].x, 0.02996, 5e-6);
  EXPECT_NEAR(v[1].y, 0.99830, 5e-6);
  EXPECT_NEAR(v[1].z, 0.04998, 5e-6);
  EXPECT_EQ(v[1].sx, 160.0f);
  // The vertical scale carries an extra factor of 0.8: 1 / 2 * 600 * 0.8 + 100 = 340.
  EXPECT_EQ(v[1].sy, 340.0f);
  // The normals turn with the same matrix.
  for (const mesh::Vertex& vertex : v) {
    // Exact equality is right here, because normal and position began with the same values and go
    // through the same arithmetic.
    EXPECT_EQ(vertex.nx, vertex.x);
    EXPECT_EQ(vertex.ny, vertex.y);
    EXPECT_EQ(vertex.nz, vertex.z);
  }
  // The face uses the turned positions; it faces away (nz <= 0).
  EXPECT_NEAR(f[0].nz, -1.0286, 5e-5);
  // The mean of the three turned z values: (-0.01997 + 0.04998 + 0.99855) / 3 = 0.34285.
  EXPECT_NEAR(f[0].depth, 0.34285, 5e-6);

  // To the bit, as a separate model (double arithmetic, float rounding by
  // hand) computes them: a dropped or extra rounding shows here.
  const float expected[3][3] = {{0x1.ffaec2p-1f, -0x1.dafab2p-6f, -0x1.473fa8p-6f},
                                {0x1.ead504p-6f, 0x1.ff214ap-1f, 0x1.996deap-5f},
                                {0x1.2ef41cp-6f, -0x1.9e13d2p-5f, 0x1.ff4204p-1f}};
  for (int i = 0; i < 3; ++i) {
    EXPECT_EQ(v[i].x, expected[i][0]) << i;
    EXPECT_EQ(v[i].y, expected[i][1]) << i;
    EXPECT_EQ(v[i].z, expected[i][2]) << i;
  }
  EXPECT_EQ(v[2].sx, 160.0f);
  EXPECT_EQ(v[2].sy, 100.0f);
  EXPECT_EQ(f[0].nz, -0x1.074f74p+0f);
  EXPECT_EQ(f[0].depth, 0x1.5f149ap-2f);
}

// A zeroed mesh has null arrays, so the transform must do nothing with them and leave the record
// as it was.
TEST(Transform, EmptyMeshAndMeshWithoutFaces) {
  mesh::Mesh empty{};
  geometry::transform_mesh(empty, kA, kB, kC, kDistance, kScale);
  EXPECT_EQ(empty.vertex_count, 0);
  EXPECT_EQ(empty.vertices, nullptr);

  // A face record behind a zero face_count is not touched.
  std::vector<mesh::Vertex> v = {vertex_at(1, 0, 0)};
  // The four odd values stand in for earlier results; finding them unchanged afterwards shows that
  // the count, not the pointer, decides whether faces are worked on.
  std::vector<mesh::Face> f = {{0, 0, 0, 1.5f, 2.5f, 3.5f, 4.5f}};
  mesh::Mesh no_faces = mesh_of(v, f, 0);
  geometry::transform_mesh(no_faces, kA, kB, kC, kDistance, kScale);
  EXPECT_NEAR(v[0].x, 0.99938, 5e-6);
  EXPECT_EQ(v[0].sx, 460.0f);
  EXPECT_EQ(f[0].nx, 1.5f);
  EXPECT_EQ(f[0].nz, 3.5f);
  EXPECT_EQ(f[0].depth, 4.5f);
}

// The formulas written out plainly, one rounding to float where each result is stored.
struct Reference {
  float m[3][3];
  // Sines and cosines are rounded to float first, then multiplied and added in double, and each
  // matrix entry is rounded once more when stored. Moving any of these roundings can change the
  // last bit.
  Reference(float a, float b, float c) {
    float sa = (float)sin((double)a), ca = (float)cos((double)a);
    float sb = (float)sin((double)b), cb = (float)cos((double)b);
    float sc = (float)sin((double)c), cc = (float)cos((double)c);
    m[0][0] = (float)((double)sa * sb * sc + (double)ca * cc);
    m[0][1] = (float)((double)sa * cb);
    m[0][2] = (float)((double)ca * sc - (double)sa * sb * cc);
    m[1][0] = (float)((double)ca * sb * sc - (double)sa * cc);
    m[1][1] = (float)((double)ca * cb);
    m[1][2] = (float)(-(double)ca * sb * cc - (double)sa * sc);
    m[2][0] = (float)(-(double)cb * sc);
    m[2][1] = (float)((double)sb);
    m[2][2] = (float)((double)cb * cc);
  }
  // All three inputs are copied before any output is written, because the arguments are both
  // source and destination and each output needs all three old values.
  void turn(float& x, float& y, float& z) const {
    double in[3] = {x, y, z}, out[3];
    for (int i = 0; i < 3; ++i) out[i] = (double)m[i][0] * in[0] + (double)m[i][1] * in[1] + (double)m[i][2] * in[2];
    x = (float)out[0];
    y = (float)out[1];
    z = (float)out[2];
  }
  // The old position is saved before the turn overwrites it, since the projection uses the
  // unturned point; the screen position therefore lags the stored position by one turn. There is
  // no special case for a point at or behind the eye, so callers must keep z + distance above
  // zero.
  void apply(mesh::Vertex& v, float distance, float scale) const {
    float x = v.x, y = v.y, z = v.z;
    turn(v.x, v.y, v.z);
    float d = (float)((double)z + distance);
    double r = 1.0 / d;
    v.sx = (float)(x * r * scale + 160.0);
    v.sy = (float)(y * r * scale * 0.8 + 100.0);
    turn(v.nx, v.ny, v.nz);
  }
};

// Bit patterns, so that -0 and NaN compare as stored.
void expect_same_bits(float actual, float expected, const char* what, int index) {
  EXPECT_EQ(std::bit_cast<uint32_t>(actual), std::bit_cast<uint32_t>(expected))
      << what << " of record " << index << ": " << actual << " vs " << expected;
}

TEST(Transform, MatchesThePlainFormulasBitForBit) {
  std::mt19937 random(12345);
  std::uniform_real_distribution<float> coordinate(-1.5f, 1.5f);
  std::uniform_real_distribution<float> angle(-3.2f, 3.2f);
  std::vector<mesh::Vertex> v(64);
  for (mesh::Vertex& vertex : v) {
    vertex = {coordinate(random),
              coordinate(random),
              coordinate(random),
              coordinate(random),
              coordinate(random),
              coordinate(random),
              0,
              0};
  }
  std::vector<mesh::Face> f;
  // Neighbouring faces share vertices: 64 vertices give 62 faces, the first being 0, 2, 1.
  for (int32_t i = 0; i + 2 < int32_t(v.size()); ++i) f.push_back({i, i + 2, i + 1, 0, 0, 0, 0});

  // The copy is taken before the first call, and both sets then advance on their own results, so a
  // one-bit difference in one call would carry into the later ones.
  std::vector<mesh::Vertex> expected = v;
  mesh::Mesh m = mesh_of(v, f, int32_t(f.size()));
  // The driver's parameters, then random angles and projections.
  float a = kA, b = kB, c = kC, distance = kDistance, scale = kScale;
  for (int call = 0; call < 20; ++call) {
    geometry::transform_mesh(m, a, b, c, distance, scale);
    SCOPED_TRACE("call " + std::to_string(call));
    Reference reference(a, b, c);
    for (int i = 0; i < int(v.size()); ++i) {
      reference.apply(expected[i], distance, scale);
      expect_same_bits(v[i].x, expected[i].x, "x", i);
      expect_same_bits(v[i].y, expected[i].y, "y", i);
      expect_same_bits(v[i].z, expected[i].z, "z", i);
      expect_same_bits(v[i].nx, expected[i].nx, "nx", i);
      expect_same_bits(v[i].ny, expected[i].ny, "ny", i);
      expect_same_bits(v[i].nz, expected[i].nz, "nz", i);
      expect_same_bits(v[i].sx, expected[i].sx, "sx", i);
      expect_same_bits(v[i].sy, expected[i].sy, "sy", i);
    }
    for (int i = 0; i < int(f.size()); ++i) {
      const mesh::Vertex &A = expected[f[i].a], &B = expected[f[i].b], &C = expected[f[i].c];
      // Both edges start at the second corner, and only the z part of their cross product is
      // checked. The vertices here are already turned, so this loop has to follow the one above.
      double ux = (double)A.x - B.x, uy = (double)A.y - B.y;
      double wx = (double)C.x - B.x, wy = (double)C.y - B.y;
      expect_same_bits(f[i].nz, (float)(ux * wy - uy * wx), "face nz", i);
      // The sum is multiplied by the float nearest one third, not divided by 3, which could round
      // differently.
      expect_same_bits(f[i].depth, (float)(((double)A.z + B.z + C.z) * 0.33333334f), "depth", i);
    }
    a = angle(random);
    b = angle(random);
    c = angle(random);
    // Every vertex stays in front of the eye (|p| < 2.6).
    distance = std::uniform_real_distribution<float>(2.7f, 10.0f)(random);
    scale = std::uniform_real_distribution<float>(1.0f, 1000.0f)(random);
  }
}

// Each call turns the stored, already rounded positions again, so errors add up over 10000 calls.
// All three starting points have length 1, for example 0.48² + 0.6² + 0.64² = 1, which makes the
// final length a direct measure of the drift.
TEST(Transform, RotationAccumulatesWithOnlyASmallDrift) {
  std::vector<mesh::Vertex> v = {vertex_at(1, 0, 0), vertex_at(0, 0.6f, 0.8f), vertex_at(-0.48f, 0.6f, -0.64f)};
  std::vector<mesh::Face> f;
  mesh::Mesh m = mesh_of(v, f, 0);
  for (int call = 0; call < 10000; ++call) geometry::transform_mesh(m, kA, kB, kC, kDistance, kScale);
  for (const mesh::Vertex& vertex : v) {
    const double length =
        std::sqrt(double(vertex.x) * vertex.x + double(vertex.y) * vertex.y + double(vertex.z) * vertex.z);
    EXPECT_NEAR(length, 1.0, 1e-3);
    // Still turning: the screen position follows the turned position.
    EXPECT_TRUE(std::isfinite(vertex.sx) && std::isfinite(vertex.sy));
  }
}

TEST(Transform, VertexAtOrBehindTheEyeHasNoScreenPosition) {
  // z + distance is 0, negative, and just positive.
  std::vector<mesh::Vertex> v = {vertex_at(0.5f, 0.5f, -2.0f), vertex_at(0.5f, 0.5f, -3.0f),
                                 vertex_at(0.5f, 0.5f, -1.999f)};
  std::vector<mesh::Face> f;
  mesh::Mesh m = mesh_of(v, f, 0);
  geometry::transform_mesh(m, kA, kB, kC, kDistance, kScale);
  EXPECT_TRUE(std::isnan(v[0].sx) && std::isnan(v[0].sy));
  EXPECT_TRUE(std::isnan(v[1].sx) && std::isnan(v[1].sy));
  EXPECT_TRUE(std::isfinite(v[2].sx) && std::isfinite(v[2].sy));
  // The divisor is about 0.001, so x lands near 0.5 * 1000 * 600 + 160, roughly 300160: far off
  // screen but still a number.
  EXPECT_GT(v[2].sx, 1e5f);
  // They are turned all the same.
  EXPECT_NE(v[0].x, 0.5f);
  EXPECT_NE(v[1].nz, -3.0f);
}

TEST(Transform, WorkersGiveTheSameMeshAndTheFacesSpans) {
  // Vertices near and behind the eye among ordinary ones; meshes smaller
  // than the workers and uneven in their parts.
  std::mt19937 random(3);
  std::uniform_real_distribution<float> coordinate(-1.5f, 1.5f);
  for (int vertices : {1, 5, 1001}) {
    std::vector<mesh::Vertex> serial_v;
    for (int i = 0; i < vertices; ++i) {
      // Every ninth vertex, starting with the first, lies behind the eye, as -2.5 + 2 is negative.
      // The mesh of one vertex therefore has no usable screen position at all.
      serial_v.push_back(i % 9 == 0 ? vertex_at(0.1f, 0.2f, -2.5f)
                                    : vertex_at(coordinate(random), coordinate(random), coordinate(random)));
    }
    std::vector<mesh::Face> serial_f;
    for (int i = 0; i < 2 * vertices; ++i) {
      // Corners are drawn independently, so a face may name the same vertex twice; with one vertex
      // all its corners coincide.
      serial_f.push_back(
          {int32_t(random() % vertices), int32_t(random() % vertices), int32_t(random() % vertices), 0, 0, 0, 0});
    }
    for (int workers : {2, 3, 16}) {
      std::vector<mesh::Vertex> v = serial_v, expected_v = serial_v;
      std::vector<mesh::Face> f = serial_f, expected_f = serial_f;
      mesh::Mesh m = mesh_of(v, f, int32_t(f.size())), expected = mesh_of(expected_v, expected_f, int32_t(f.size()));
      std::vector<geometry::FaceSpan> spans(f.size());
      // Three calls let a difference between the serial and the shared work feed into later turns.
      // The spans are overwritten by each call, so those checked below belong to the last one.
      for (int call = 0; call < 3; ++call) {
        geometry::transform_mesh(expected, kA, kB, kC, kDistance, kScale);
        geometry::transform_mesh(m, kA, kB, kC, kDistance, kScale, workers, spans.data());
      }
      // Comparing bytes lets identical NaN values match, which a float comparison would reject.
      EXPECT_EQ(std::memcmp(v.data(), expected_v.data(), v.size() * sizeof(mesh::Vertex)), 0) << workers;
      EXPECT_EQ(std::memcmp(f.data(), expected_f.data(), f.size() * sizeof(mesh::Face)), 0) << workers;
      for (size_t i = 0; i < f.size(); ++i) {
        const float sy[3] = {v[f[i].a].sy, v[f[i].b].sy, v[f[i].c].sy};
        // One corner without a screen position makes both ends of the span NaN. This needs its own
        // branch because comparisons with NaN are false, so the smallest and largest would depend
        // on corner order.
        if (std::isnan(sy[0]) || std::isnan(sy[1]) || std::isnan(sy[2])) {
          EXPECT_TRUE(std::isnan(spans[i].top_sy) && std::isnan(spans[i].bottom_sy)) << i;
        } else {
          // Screen rows count downwards, so the top is the smallest value: corners at 100, 340 and
          // 160 give a span from 100 to 340.
          EXPECT_EQ(spans[i].top_sy, *std::min_element(sy, sy + 3)) << i;
          EXPECT_EQ(spans[i].bottom_sy, *std::max_element(sy, sy + 3)) << i;
        }
      }
    }
  }
}

}  // namespace
