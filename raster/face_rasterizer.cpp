#include "raster/face_rasterizer.h"

#include <algorithm>
#include <cassert>
#include <cmath>
#include <utility>

#include "mesh/mesh.h"
#include "raster/fixed8.h"
#include "raster/reflection_map.h"
#include "raster/settings.h"
#include "raster/span_table.h"

namespace raster {

SpanEntry SpanTable[kScreenHeight];

namespace {

// A vertex as the walk uses it: screen column and row and reflection-map
// coordinates, each truncated toward zero.
struct RasterVertex {
  int32_t x, y, u, v;
};

// Truncates a vertex's screen position and map coordinates; false if any of
// them is not finite or beyond the limits in settings.h.
bool to_raster_vertex(const mesh::Vertex& vertex, RasterVertex& out) {
  if (!(std::fabs(vertex.sx) < kScreenLimit && std::fabs(vertex.sy) < kScreenLimit)) return false;
  // Double precision: in single some components just below a boundary give another whole number.
  const double u = double(vertex.nx) * kMapScale + kMapOffset;
  const double v = double(vertex.ny) * kMapScale + kMapOffset;
  if (!(std::fabs(u) < kMapLimit && std::fabs(v) < kMapLimit)) return false;
  out = RasterVertex{int32_t(vertex.sx), int32_t(vertex.sy), int32_t(u), int32_t(v)};
  return true;
}

// Records a crossing on `row` (0 <= row < kScreenHeight): the row's first if
// it has none yet, else its second, replacing an earlier second.
inline void record_crossing(int64_t row, Fixed8 x, Fixed8 u, Fixed8 v) {
  SpanEntry& entry = SpanTable[row];
  // The parts lie between the edge's end values, so they fit the fields exactly.
  const int32_t column = int32_t(whole_part(x));
  const float map_u = float(whole_part(u)), map_v = float(whole_part(v));
  if (entry.first_x == kNoCrossing) {
    entry.first_x = column;
    entry.first_u = map_u;
    entry.first_v = map_v;
  } else {
    entry.second_x = column;
    entry.second_u = map_u;
    entry.second_v = map_v;
  }
}

// Walks the edge p-q from its upper to its lower end, recording one crossing
// on every row below the upper end down to the lower end that lies on screen.
void trace(const RasterVertex& p, const RasterVertex& q) {
  const bool q_above = q.y < p.y;  // on a tie p is the top
  const RasterVertex& top = q_above ? q : p;
  const RasterVertex& bottom = q_above ? p : q;

  if (top.y == bottom.y) {
    // A horizontal edge sets both crossings of its row, whatever the row held.
    if (top.y >= 0 && top.y < kScreenHeight) {
      SpanTable[top.y] = SpanEntry{top.x, bottom.x, float(top.u), float(top.v),
                                   float(bottom.u), float(bottom.v)};
    }
    return;
  }

  // Steps per row, divisions truncating toward zero.
  const int64_t rows = int64_t(bottom.y) - top.y;
  const Fixed8 dx = to_fixed8(int64_t(bottom.x) - top.x) / rows;
  const Fixed8 du = to_fixed8(int64_t(bottom.u) - top.u) / rows;
  const Fixed8 dv = to_fixed8(int64_t(bottom.v) - top.v) / rows;

  // Row top.y + k holds the accumulators after k steps; start at the first
  // row on screen rather than stepping to it.
  const int64_t first_row = std::max<int64_t>(int64_t(top.y) + 1, 0);
  const int64_t last_row = std::min<int64_t>(bottom.y, kScreenHeight - 1);
  if (first_row > last_row) return;
  const int64_t steps = first_row - top.y;
  Fixed8 x = to_fixed8(top.x) + steps * dx;
  Fixed8 u = to_fixed8(top.u) + steps * du;
  Fixed8 v = to_fixed8(top.v) + steps * dv;
  for (int64_t row = first_row; row <= last_row; ++row) {
    record_crossing(row, x, u, v);
    x += dx;
    u += du;
    v += dv;
  }
}

// Fills row `row` between its crossings; the row has a first crossing.
void fill_row(int64_t row) {
  const SpanEntry& entry = SpanTable[row];
  int64_t start = entry.first_x, end = entry.second_x;
  int64_t u_start = int64_t(entry.first_u), v_start = int64_t(entry.first_v);
  int64_t u_end = int64_t(entry.second_u), v_end = int64_t(entry.second_v);
  if (entry.second_x == kNoCrossing) {  // one crossing: one pixel in its colour
    end = start + 1;
    u_end = u_start;
    v_end = v_start;
  } else if (start > end) {
    std::swap(start, end);
    std::swap(u_start, u_end);
    std::swap(v_start, v_end);
  } else if (start == end) {  // one pixel, in the first crossing's colour
    end = end + 1;
  }
  // Columns start ... end - 1 are drawn; the right-hand crossing's is not.
  const int64_t width = end - start;
  const Fixed8 du = (to_fixed8(u_end) - to_fixed8(u_start)) / width;
  const Fixed8 dv = (to_fixed8(v_end) - to_fixed8(v_start)) / width;

  // Pixels off the left and right edges are dropped; the coordinates start
  // at their values on the first column on screen.
  const int64_t first = std::max<int64_t>(start, 0);
  const int64_t last = std::min<int64_t>(end - 1, kScreenWidth - 1);
  if (first > last) return;
  const int64_t count = last - first + 1;
  Fixed8 u = to_fixed8(u_start) + (first - start) * du;
  Fixed8 v = to_fixed8(v_start) + (first - start) * dv;
  uint8_t* out = FrameBuffer + row * kScreenWidth + first;

  // u is linear along the row, so its ends bound it.
  const int64_t u_first = whole_part(u), u_last = whole_part(u + (count - 1) * du);
  if (std::min(u_first, u_last) >= 0 && std::max(u_first, u_last) < kMapSide) {
    // Invariant: index = 256 * (v mod 256) + u with 0 <= u < 256, inside the table.
    for (int64_t i = 0; i < count; ++i) {
      out[i] = ReflectionMap[(v & kWholeLowByte) + whole_part(u)];
      u += du;
      v += dv;
    }
  } else {
    // u leaves 0 ... 255: it reads into the neighbouring table rows, and
    // indices beyond the table's ends yield kOffTableValue.
    for (int64_t i = 0; i < count; ++i) {
      const int64_t index = (v & kWholeLowByte) + whole_part(u);
      out[i] = (index >= 0 && index < kReflectionMapSize) ? ReflectionMap[index] : kOffTableValue;
      u += du;
      v += dv;
    }
  }
}

}  // namespace

void draw_face(int face_index) {
  const mesh::Mesh& m = mesh::the_mesh;
  assert(face_index >= 0 && face_index < m.face_count);
  const mesh::Face& face = m.faces[face_index];
  assert(face.a >= 0 && face.a < m.vertex_count && face.b >= 0 && face.b < m.vertex_count &&
         face.c >= 0 && face.c < m.vertex_count);
  RasterVertex a, b, c;
  if (!to_raster_vertex(m.vertices[face.a], a) || !to_raster_vertex(m.vertices[face.b], b) ||
      !to_raster_vertex(m.vertices[face.c], c)) {
    return;
  }

  // Every crossing lies within the face's rows and columns: reset and fill
  // only its rows on screen, and skip a face wholly left or right of it.
  const int64_t top = std::max<int64_t>(std::min({a.y, b.y, c.y}), 0);
  const int64_t bottom = std::min<int64_t>(std::max({a.y, b.y, c.y}), kScreenHeight - 1);
  if (top > bottom) return;
  if (std::max({a.x, b.x, c.x}) < 0 || std::min({a.x, b.x, c.x}) >= kScreenWidth) return;

  for (int64_t row = top; row <= bottom; ++row) {
    SpanTable[row].first_x = kNoCrossing;
    SpanTable[row].second_x = kNoCrossing;
  }
  trace(a, b);
  trace(b, c);
  trace(c, a);
  for (int64_t row = top; row <= bottom; ++row) {
    if (SpanTable[row].first_x != kNoCrossing) fill_row(row);
  }
}

void trace_edge(int vertex_a, int vertex_b) {
  const mesh::Mesh& m = mesh::the_mesh;
  assert(vertex_a >= 0 && vertex_a < m.vertex_count && vertex_b >= 0 && vertex_b < m.vertex_count);
  RasterVertex p, q;
  if (to_raster_vertex(m.vertices[vertex_a], p) && to_raster_vertex(m.vertices[vertex_b], q)) trace(p, q);
}

}  // namespace raster
