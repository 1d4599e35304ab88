// SPDX-License-Identifier: MIT
#include "geometry/transform.h"

#include <algorithm>
#include <cmath>
#include <limits>

#include "geometry/face_facing.h"
#include "geometry/settings.h"
#include "geometry/sine_cosine.h"
#include "geometry/transform_x86.h"
#include "jobs/jobs.h"

namespace geometry {

namespace {

// The rotation matrix M, row-major, each entry rounded to single precision.
struct Rotation {
  float m[3][3];
};

// Row `i` of M times (x, y, z), summed left to right in double precision.
inline double rotate_row(const Rotation& rot, int i, float x, float y, float z) {
  const float* row = rot.m[i];
  return double(row[0]) * x + double(row[1]) * y + double(row[2]) * z;
}

// Rz(-a) * Rx(b) * Ry(c) from the single-precision sines and cosines. Each
// entry is evaluated in double precision and rounded to float once.
Rotation make_rotation(float angle_a, float angle_b, float angle_c) {
  const SineCosine a = sine_cosine(angle_a), b = sine_cosine(angle_b), c = sine_cosine(angle_c);
  const double sa = a.sine, ca = a.cosine;
  const double sb = b.sine, cb = b.cosine;
  const double sc = c.sine, cc = c.cosine;
  Rotation rot;
  rot.m[0][0] = float(sa * sb * sc + ca * cc);
  rot.m[0][1] = float(sa * cb);
  rot.m[0][2] = float(ca * sc - sa * sb * cc);
  rot.m[1][0] = float(ca * sb * sc - sa * cc);
  rot.m[1][1] = float(ca * cb);
  rot.m[1][2] = float(-ca * sb * cc - sa * sc);
  rot.m[2][0] = float(-cb * sc);
  rot.m[2][1] = float(sb);
  rot.m[2][2] = float(cb * cc);
  return rot;
}

// Turns and projects vertices first ... last - 1.
void turn_vertices(mesh::Mesh& mesh, const Rotation& rot, float distance, float scale, int32_t first, int32_t last) {
  for (int32_t i = first; i < last; ++i) {
    mesh::Vertex& v = mesh.vertices[i];
    const float x = v.x, y = v.y, z = v.z;  // the position before the turn

    // Rotated position: double sums, rounded to float on store.
    v.x = float(rotate_row(rot, 0, x, y, z));
    v.y = float(rotate_row(rot, 1, x, y, z));
    v.z = float(rotate_row(rot, 2, x, y, z));

    // Projection of the old position. z + distance is the one sum rounded to
    // float before use; the rest is double, left to right, rounded on store.
    const float d = float(double(z) + double(distance));
    if (d > 0.0f) {
      const double r = 1.0 / double(d);
      v.sx = float(double(x) * r * double(scale) + kScreenCentreX);
      v.sy = float(double(y) * r * double(scale) * kAspect + kScreenCentreY);
    } else {
      // At or behind the eye (or NaN): no screen position.
      v.sx = v.sy = std::numeric_limits<float>::quiet_NaN();
    }

    const float nx = v.nx, ny = v.ny, nz = v.nz;
    v.nx = float(rotate_row(rot, 0, nx, ny, nz));
    v.ny = float(rotate_row(rot, 1, nx, ny, nz));
    v.nz = float(rotate_row(rot, 2, nx, ny, nz));
  }
}

// Recomputes nz and depth of faces first ... last - 1 from the turned
// vertices, and their FaceSpan with `spans`.
void update_faces(mesh::Mesh& mesh, int32_t first, int32_t last, FaceSpan* spans) {
  for (int32_t i = first; i < last; ++i) {
    mesh::Face& f = mesh.faces[i];
    const mesh::Vertex& a = mesh.vertices[f.a];
    const mesh::Vertex& b = mesh.vertices[f.b];
    const mesh::Vertex& c = mesh.vertices[f.c];
    // The face's nx and ny are read by nothing and left as they are.
    const FaceFacing facing = face_facing(a, b, c);
    f.nz = facing.nz;
    f.depth = facing.depth;
    if (spans != nullptr) {
      if (std::isnan(a.sy) || std::isnan(b.sy) || std::isnan(c.sy)) {
        spans[i] = FaceSpan{a.sy + b.sy + c.sy, a.sy + b.sy + c.sy};
      } else {
        spans[i] = FaceSpan{std::min({a.sy, b.sy, c.sy}), std::max({a.sy, b.sy, c.sy})};
      }
    }
  }
}

}  // namespace

void transform_mesh(mesh::Mesh& mesh, float angle_a, float angle_b, float angle_c, float distance, float scale,
                    int workers, FaceSpan* spans) {
  const Rotation rot = make_rotation(angle_a, angle_b, angle_c);
#if BLOB_X86_ASSEMBLY
  if (workers <= 1) {
    // The same loops in assembly; the faces' spans, which only the bands of
    // several workers use, from the C++.
    const TransformConstants constants{distance, scale, kScreenCentreX, kScreenCentreY, kAspect, kThird};
    turn_vertices_x86(mesh.vertices, mesh.vertex_count, &rot.m[0][0], &constants);
    if (spans == nullptr) {
      update_faces_x86(mesh.faces, mesh.face_count, mesh.vertices, &constants);
    } else {
      update_faces(mesh, 0, mesh.face_count, spans);
    }
    return;
  }
#endif
  if (workers <= 1) {
    turn_vertices(mesh, rot, distance, scale, 0, mesh.vertex_count);
    update_faces(mesh, 0, mesh.face_count, spans);
    return;
  }
  // Every vertex and every face on its own: each worker takes a range, the
  // faces once all vertices are done.
  auto vertices = [&](int part) {
    turn_vertices(mesh, rot, distance, scale, jobs::part_start(mesh.vertex_count, part, workers),
                  jobs::part_start(mesh.vertex_count, part + 1, workers));
  };
  jobs::run_jobs(workers, workers, vertices);
  auto faces = [&](int part) {
    update_faces(mesh, jobs::part_start(mesh.face_count, part, workers),
                 jobs::part_start(mesh.face_count, part + 1, workers), spans);
  };
  jobs::run_jobs(workers, workers, faces);
}

void transform_mesh_cxx(mesh::Mesh& mesh, float angle_a, float angle_b, float angle_c, float distance, float scale) {
  const Rotation rot = make_rotation(angle_a, angle_b, angle_c);
  turn_vertices(mesh, rot, distance, scale, 0, mesh.vertex_count);
  update_faces(mesh, 0, mesh.face_count, nullptr);
}

}  // namespace geometry
