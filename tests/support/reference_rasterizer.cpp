// SPDX-License-Identifier: MIT
#include "tests/support/reference_rasterizer.h"

#include <cmath>

namespace reference {

namespace {

// Draws one textured face in plain 64-bit integers. Corners become whole pixels and map
// coordinates, the three edges leave their crossings in a table of screen rows, and each row is
// then filled from the map. The table is static, so calls to draw_face must not overlap.
struct Point {
  int64_t x, y, u, v;
};

// Truncation is toward zero, and map coordinates can leave 0..255: a normal component of -1 gives
// -3, and 1 gives 257.
Point point_of(const mesh::Vertex& vertex) {
  return {(int64_t)std::trunc(vertex.sx), (int64_t)std::trunc(vertex.sy),
          (int64_t)std::trunc((double)vertex.nx * 130.0 + 127.0),
          (int64_t)std::trunc((double)vertex.ny * 130.0 + 127.0)};
}

void trace(SpanRow* rows, Point p, Point q) {
  Point t = p, b = q;
  if (q.y < p.y) {
    t = q;
    b = p;
  }
  if (t.y == b.y) {
    if (t.y >= 0 && t.y < 200) rows[t.y] = {true, true, t.x, b.x, t.u, t.v, b.u, b.v};
    return;
  }
  int64_t n = b.y - t.y;
  int64_t dx = (b.x - t.x) * 256 / n, du = (b.u - t.u) * 256 / n, dv = (b.v - t.v) * 256 / n;
  // Coordinates carry 8 fraction bits. Starting one row below the top keeps a shared corner from
  // counting twice: x from 10 to 13 over two rows steps by 384, giving 11, then 13.
  int64_t x = t.x * 256 + dx, u = t.u * 256 + du, v = t.v * 256 + dv;
  for (int64_t y = t.y + 1; y <= b.y; ++y) {
    if (y >= 0 && y < 200) {
      SpanRow& row = rows[y];
      if (!row.has_first) {
        row.has_first = true;
        row.first_x = x >> 8;
        row.first_u = u >> 8;
        row.first_v = v >> 8;
      } else {
        // Further crossings overwrite the second end, so the order of the edges matters.
        row.has_second = true;
        row.second_x = x >> 8;
        row.second_u = u >> 8;
        row.second_v = v >> 8;
      }
    }
    x += dx;
    u += du;
    v += dv;
  }
}

}  // namespace

void trace_edge(SpanRow* rows, const mesh::Vertex& p, const mesh::Vertex& q) { trace(rows, point_of(p), point_of(q)); }

void draw_face(const mesh::Mesh& mesh, const mesh::Face& face, const uint8_t* map, uint8_t* frame) {
  static SpanRow rows[200];
  for (SpanRow& row : rows) row.has_first = row.has_second = false;
  Point a = point_of(mesh.vertices[face.a]), b = point_of(mesh.vertices[face.b]), c = point_of(mesh.vertices[face.c]);
  trace(rows, a, b);
  trace(rows, b, c);
  trace(rows, c, a);
  for (int64_t y = 0; y < 200; ++y) {
    const SpanRow& row = rows[y];
    if (!row.has_first) continue;
    int64_t s = row.first_x, e = row.second_x, us = row.first_u, vs = row.first_v, ue = row.second_u, ve = row.second_v;
    if (!row.has_second) {
      e = s + 1;
      ue = us;
      ve = vs;
    } else if (s > e) {
      int64_t t;
      t = s, s = e, e = t;
      t = us, us = ue, ue = t;
      t = vs, vs = ve, ve = t;
    } else if (s == e) {
      // Keeps n at least 1 for the divisions below.
      e = e + 1;
    }
    int64_t n = e - s;
    int64_t du = (ue * 256 - us * 256) / n, dv = (ve * 256 - vs * 256) / n;
    int64_t u = us * 256, v = vs * 256;
    for (int64_t x = s; x < e; ++x) {
      // The mask wraps v modulo 256, but u can spill into a neighbouring map row or past the
      // table, which draws 0.
      int64_t index = (v & 0xFF00) + (u >> 8);
      if (x >= 0 && x < 320) frame[y * 320 + x] = (index >= 0 && index < 65536) ? map[index] : 0;
      u += du;
      v += dv;
    }
  }
}

}  // namespace reference
