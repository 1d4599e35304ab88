// SPDX-License-Identifier: MIT
#pragma once
// The tools' 3-vector of doubles and the arithmetic they do with it.

#include <cmath>

namespace mesh_writer {

struct Vec3 {
  double x, y, z;
};

inline Vec3 operator+(Vec3 a, Vec3 b) { return {a.x + b.x, a.y + b.y, a.z + b.z}; }
inline Vec3 operator-(Vec3 a, Vec3 b) { return {a.x - b.x, a.y - b.y, a.z - b.z}; }
inline Vec3 operator*(double s, Vec3 a) { return {s * a.x, s * a.y, s * a.z}; }
inline double dot(Vec3 a, Vec3 b) { return a.x * b.x + a.y * b.y + a.z * b.z; }
inline Vec3 cross(Vec3 a, Vec3 b) { return {a.y * b.z - a.z * b.y, a.z * b.x - a.x * b.z, a.x * b.y - a.y * b.x}; }
inline double length(Vec3 a) { return std::sqrt(dot(a, a)); }
// `a` scaled to unit length (not a number for the zero vector).
inline Vec3 normalised(Vec3 a) { return (1.0 / std::sqrt(dot(a, a))) * a; }

}  // namespace mesh_writer
