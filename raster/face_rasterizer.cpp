// SPDX-License-Identifier: MIT
#include "raster/face_rasterizer.h"

#include <algorithm>
#include <cassert>

#include "display/frame_buffer.h"
#include "mesh/mesh.h"
#include "raster/fixed8.h"
#include "raster/keyed_picture.h"
#include "raster/magnitude_below.h"
#include "raster/raster_corner.h"
#include "raster/reflection_map.h"
#include "raster/settings.h"
#include "raster/small_division.h"
#include "raster/small_face.h"

namespace raster {

namespace {

// The arithmetic of a face's walks: `Fixed` (here and below) is the integer
// type of the fixed-point values and of the rows and columns with them, and
// `divide` its division truncating toward zero. Fixed8 for any face; on
// 32-bit processors a 32-bit type for faces that fit it (see fixed8.h), and
// for the commonest faces, small ones on screen (raster_corner.h), the
// division by multiplication. kOnScreenInTable: the face's corners all lie
// on screen columns with u in the table row, so that no span needs clipping
// or lookup checks.
struct WideArithmetic {
  using Fixed = Fixed8;
  [[maybe_unused]] static constexpr bool kOnScreenInTable = false;
  static Fixed divide(Fixed numerator, Fixed denominator) { return raster::divide(numerator, denominator); }
};
struct NarrowArithmetic {
  using Fixed = NarrowFixed8;
  [[maybe_unused]] static constexpr bool kOnScreenInTable = false;
  static Fixed divide(Fixed numerator, Fixed denominator) { return numerator / denominator; }
};
struct SmallOnScreenArithmetic {
  using Fixed = NarrowFixed8;
  [[maybe_unused]] static constexpr bool kOnScreenInTable = true;
  static Fixed divide(Fixed numerator, Fixed denominator) { return divide_small(numerator, denominator); }
};

// Where the spans go: picture.row(r) is what fill_span writes row r through,
// as through a pointer to its first pixel: the frame buffer's row, or the
// row of a worker's keyed picture (raster/keyed_picture.h).
struct ScreenPicture {
  template <typename Fixed>
  uint8_t* row(Fixed r) const {
    return display::FrameBuffer + r * display::kScreenWidth;
  }
};
struct KeyedTarget {
  KeyedPicture picture;
  uint64_t face_key;
  template <typename Fixed>
  KeyedPixels row(Fixed r) const {
    const Fixed start = r * display::kScreenWidth;
    return KeyedPixels(picture.colours + start, picture.keys + start, face_key);
  }
};

// The rows a face is drawn on: first ... last, within the screen.
struct RowRange {
  int32_t first, last;
};

// Where an edge crosses a row: column and map coordinates, whole numbers.
// They lie between the edge's end values, so they fit in 32 bits.
struct Crossing {
  int32_t x, u, v;
};

// The same as a span starts or ends there: the column, and the map
// coordinates as fixed-point values of whole numbers.
template <typename Fixed>
struct SpanEnd {
  Fixed x, u, v;
};

template <typename Fixed>
SpanEnd<Fixed> span_end_at(const RasterCorner& vertex) {
  return {Fixed(vertex.x), to_fixed8(Fixed(vertex.u)), to_fixed8(Fixed(vertex.v))};
}

// The fixed-point value of the whole part: 256 * whole_part(value).
template <typename Fixed>
constexpr Fixed whole_fixed8(Fixed value) {
  return value & ~((Fixed{1} << kFixed8Shift) - 1);
}

// The walk down a slanted edge: the accumulators on the current row and
// their steps per row.
template <typename Fixed>
struct EdgeWalk {
  Fixed x, u, v;
  Fixed dx, du, dv;

  Crossing crossing() const { return {int32_t(whole_part(x)), int32_t(whole_part(u)), int32_t(whole_part(v))}; }
  SpanEnd<Fixed> span_end() const { return {whole_part(x), whole_fixed8(u), whole_fixed8(v)}; }
  void step() {
    x += dx;
    u += du;
    v += dv;
  }
};

// The walk of the edge from `top` down to `bottom` (top.y < bottom.y) on row
// `row` (top.y < row <= bottom.y): the accumulators start one step below the
// top and take one step per row, so row top.y + k holds them after k steps.
template <typename Arithmetic, typename Fixed = typename Arithmetic::Fixed>
[[gnu::always_inline]] inline EdgeWalk<Fixed> edge_steps(const RasterCorner& top, const RasterCorner& bottom) {
  // Steps per row, divisions truncating toward zero.
  const Fixed rows = Fixed(bottom.y) - top.y;
  EdgeWalk<Fixed> walk;
  walk.dx = Arithmetic::divide(to_fixed8(Fixed(bottom.x) - top.x), rows);
  walk.du = Arithmetic::divide(to_fixed8(Fixed(bottom.u) - top.u), rows);
  walk.dv = Arithmetic::divide(to_fixed8(Fixed(bottom.v) - top.v), rows);
  walk.x = to_fixed8(Fixed(top.x));
  walk.u = to_fixed8(Fixed(top.u));
  walk.v = to_fixed8(Fixed(top.v));
  return walk;
}

// `steps` (edge_steps of an edge whose top is on row top_y) on `row`.
template <typename Fixed>
[[gnu::always_inline]] inline EdgeWalk<Fixed> walk_on_row(EdgeWalk<Fixed> steps, int32_t top_y, Fixed row) {
  const Fixed k = row - top_y;  // <= the edge's rows, so the products stay within the edge
  steps.x += k * steps.dx;
  steps.u += k * steps.du;
  steps.v += k * steps.dv;
  return steps;
}

template <typename Arithmetic, typename Fixed = typename Arithmetic::Fixed>
[[gnu::noinline]] EdgeWalk<Fixed> walk_at_out_of_line(const RasterCorner& top, const RasterCorner& bottom, Fixed row) {
  return walk_on_row(edge_steps<Arithmetic>(top, bottom), top.y, row);
}

// Only the common faces' walks in line: the others' once, keeping the
// rasterizer's code small for the DOS PC's memory.
template <typename Arithmetic, typename Fixed = typename Arithmetic::Fixed>
[[gnu::always_inline]] inline EdgeWalk<Fixed> walk_at(const RasterCorner& top, const RasterCorner& bottom, Fixed row) {
  if constexpr (Arithmetic::kOnScreenInTable) {
    return walk_on_row(edge_steps<Arithmetic>(top, bottom), top.y, row);
  } else {
    return walk_at_out_of_line<Arithmetic>(top, bottom, row);
  }
}

// The table byte at map coordinates (u, v) as fixed-point values: row v mod
// 256, u added as a whole number. `in_table`: 0 <= u < 256, so the index lies
// inside the table; otherwise it may leave it, and outside the table the
// lookup yields kOffTableValue.
template <typename Fixed>
[[gnu::always_inline]] inline uint8_t map_byte(Fixed u, Fixed v, bool in_table) {
  const Fixed index = (v & Fixed(kWholeLowByte)) + whole_part(u);
  if (in_table) return ReflectionMap[index];
  return (index >= 0 && index < kReflectionMapSize) ? ReflectionMap[index] : kOffTableValue;
}

// Fills row `row` (on screen) of `picture` between the crossings that the edges traced
// first and second left on it. `in_table`: every u of the face's corners is
// within 0 ... 255, and so then is every u between them. Always inlined: on
// the short rows of small faces a call costs as much as the work.
template <typename Arithmetic, typename Fixed = typename Arithmetic::Fixed, typename Picture>
[[gnu::always_inline]] inline void fill_span(Fixed row, const SpanEnd<Fixed>& first, const SpanEnd<Fixed>& second,
                                             bool in_table, const Picture& picture) {
  in_table = in_table || Arithmetic::kOnScreenInTable;
  const bool swapped = first.x > second.x;
  const SpanEnd<Fixed>& start = swapped ? second : first;
  const SpanEnd<Fixed>& end = swapped ? first : second;
  const auto row_start = picture.row(row);
  // Columns start.x ... end.x - 1 are drawn; the right-hand crossing's is not,
  // but a span whose crossings share a column draws that column, in the first
  // crossing's colour.
  const Fixed width = end.x - start.x;
  if (width <= 1) {
    // One pixel, at the first crossing's coordinates: no steps to work out.
    if (Arithmetic::kOnScreenInTable || (start.x >= 0 && start.x < display::kScreenWidth)) {
      row_start[start.x] = map_byte(start.u, start.v, in_table);
    }
    return;
  }
  const Fixed du = Arithmetic::divide(end.u - start.u, width);
  const Fixed dv = Arithmetic::divide(end.v - start.v, width);

  // Pixels off the left and right edges are dropped; the coordinates start
  // at their values on the first column on screen.
  Fixed u = start.u;
  Fixed v = start.v;
  auto out = row_start + start.x;
  auto out_end = out + width;
  if constexpr (!Arithmetic::kOnScreenInTable) {
    const Fixed first_column = std::max<Fixed>(start.x, 0);
    const Fixed last_column = std::min<Fixed>(start.x + width - 1, display::kScreenWidth - 1);
    if (first_column > last_column) return;
    if (first_column != start.x) {
      u += (first_column - start.x) * du;
      v += (first_column - start.x) * dv;
    }
    out = row_start + first_column;
    out_end = row_start + last_column + 1;
  }

  if (in_table) {
    // Invariant: index = 256 * (v mod 256) + u with 0 <= u < 256, inside the table.
    do {
      *out++ = ReflectionMap[(v & Fixed(kWholeLowByte)) + whole_part(u)];
      u += du;
      v += dv;
    } while (out != out_end);
  } else {
    // u leaves 0 ... 255: it reads into the neighbouring table rows.
    do {
      *out++ = map_byte(u, v, false);
      u += du;
      v += dv;
    } while (out != out_end);
  }
}

// The walk on `row` of the edge from corner k to corner `end`, from its upper
// end to its lower end (k is the upper end if k_is_top).
template <typename Arithmetic, typename Fixed = typename Arithmetic::Fixed>
[[gnu::always_inline]] inline EdgeWalk<Fixed> walk_of_edge(const RasterCorner corner[3], int k, int end, bool k_is_top,
                                                           Fixed row) {
  const RasterCorner& top = k_is_top ? corner[k] : corner[end];
  const RasterCorner& bottom = k_is_top ? corner[end] : corner[k];
  return walk_at<Arithmetic>(top, bottom, row);
}

// Fills rows first_row ... last_row that lie in `rows`, each crossed by the
// two edges of corner `k`, which lies above them all (`k_is_top`) or below
// them all.
template <typename Arithmetic, typename Fixed = typename Arithmetic::Fixed, typename Picture>
[[gnu::always_inline]] inline void fill_by_corner(const RasterCorner corner[3], int k, bool k_is_top, Fixed first_row,
                                                  Fixed last_row, RowRange rows, bool in_table,
                                                  const Picture& picture) {
  first_row = std::max<Fixed>(first_row, rows.first);
  last_row = std::min<Fixed>(last_row, rows.last);
  if (first_row > last_row) return;
  // The other ends of its edges in the order they are traced (a-b, b-c,
  // c-a): a's edges are a-b and c-a, b's a-b and b-c, c's b-c and c-a.
  const int first_end = k == 1 ? 0 : 1;
  const int second_end = k == 2 ? 0 : 2;
  EdgeWalk<Fixed> first = walk_of_edge<Arithmetic>(corner, k, first_end, k_is_top, first_row);
  EdgeWalk<Fixed> second = walk_of_edge<Arithmetic>(corner, k, second_end, k_is_top, first_row);
  for (Fixed row = first_row; row <= last_row; ++row) {
    fill_span<Arithmetic>(row, first.span_end(), second.span_end(), in_table, picture);
    first.step();
    second.step();
  }
}

// The rows first_row ... last_row, each crossed by the long edge (the walk
// `long_walk` on the first row) and the short one, first the long edge's
// crossing if kLongFirst.
template <typename Arithmetic, bool kLongFirst, typename Fixed = typename Arithmetic::Fixed, typename Picture>
[[gnu::always_inline]] inline void fill_half_rows(Fixed first_row, Fixed last_row, EdgeWalk<Fixed> long_walk,
                                                  EdgeWalk<Fixed> short_walk, bool in_table, const Picture& picture) {
  for (Fixed row = first_row; row <= last_row; ++row) {
    if constexpr (kLongFirst) {
      fill_span<Arithmetic>(row, long_walk.span_end(), short_walk.span_end(), in_table, picture);
    } else {
      fill_span<Arithmetic>(row, short_walk.span_end(), long_walk.span_end(), in_table, picture);
    }
    long_walk.step();
    short_walk.step();
  }
}

// Fills rows first_row ... last_row that lie in `rows`, each crossed by the
// long edge (edge_steps `long_edge`, its top on row long_top) and by the edge
// from short_top down to short_bottom; the long edge's crossing first if
// `long_first`.
template <typename Arithmetic, typename Fixed = typename Arithmetic::Fixed, typename Picture>
[[gnu::always_inline]] inline void fill_half(Fixed first_row, Fixed last_row, RowRange rows,
                                             const EdgeWalk<Fixed>& long_edge, int32_t long_top,
                                             const RasterCorner& short_top, const RasterCorner& short_bottom,
                                             bool long_first, bool in_table, const Picture& picture) {
  first_row = std::max<Fixed>(first_row, rows.first);
  last_row = std::min<Fixed>(last_row, rows.last);
  if (first_row > last_row) return;
  const EdgeWalk<Fixed> long_walk = walk_on_row(long_edge, long_top, first_row);
  const EdgeWalk<Fixed> short_walk = walk_at<Arithmetic>(short_top, short_bottom, first_row);
  if (long_first) {
    fill_half_rows<Arithmetic, true>(first_row, last_row, long_walk, short_walk, in_table, picture);
  } else {
    fill_half_rows<Arithmetic, false>(first_row, last_row, long_walk, short_walk, in_table, picture);
  }
}

// Fills the row of the face's horizontal edge (both ends on one row) if it
// lies in `rows`, where rows top <= middle <= bottom hold its corners, two of
// them are equal, top <= rows.last and bottom >= rows.first.
// Edge h joins corner h and corner h + 1 (c-a for h = 2); traced, it sets both
// crossings of its row, replacing what the edges before it left there.
template <typename Arithmetic, typename Fixed = typename Arithmetic::Fixed, typename Picture>
void fill_horizontal_edge_row(const RasterCorner corner[3], int32_t top, int32_t middle, int32_t bottom, RowRange rows,
                              bool in_table, const Picture& picture) {
  const RasterCorner &a = corner[0], &c = corner[2];
  if (top == bottom) {
    // Three horizontal edges: the last traced, c-a, decides.
    if (top >= rows.first) {
      fill_span<Arithmetic>(Fixed(top), span_end_at<Fixed>(c), span_end_at<Fixed>(a), in_table, picture);
    }
  } else if (top == middle) {
    // A flat top: the slanted edges start below it, so the horizontal edge
    // alone sets the row.
    const int h = c.y != top ? 0 : a.y != top ? 1 : 2;
    if (top >= rows.first) {
      fill_span<Arithmetic>(Fixed(top), span_end_at<Fixed>(corner[h]), span_end_at<Fixed>(corner[(h + 1) % 3]),
                            in_table, picture);
    }
  } else if (bottom <= rows.last) {
    // A flat bottom: both slanted edges end on it too, and the one traced
    // after the horizontal edge replaces its second crossing; only c-a can
    // come after it.
    const int h = c.y != bottom ? 0 : a.y != bottom ? 1 : 2;
    if (h == 2) {
      fill_span<Arithmetic>(Fixed(bottom), span_end_at<Fixed>(c), span_end_at<Fixed>(a), in_table, picture);
    } else {
      const EdgeWalk<Fixed> c_a =
          c.y < a.y ? walk_at<Arithmetic>(c, a, Fixed(bottom)) : walk_at<Arithmetic>(a, c, Fixed(bottom));
      fill_span<Arithmetic>(Fixed(bottom), span_end_at<Fixed>(corner[h]), c_a.span_end(), in_table, picture);
    }
  }
}

// Fills the rows in `rows` of a face with corners on three rows top <
// middle < bottom, t the top corner and bt the bottom one. The long edge,
// from t to bt, crosses them all, and its steps are worked out once; the
// upper half's other edge is t's to the middle corner m, the lower half's
// m's to bt. In each half the edge traced first gives the first crossing:
// edges a-b, b-c, c-a are numbered 0, 1, 2, and the edge between corners i
// and j has number kEdgeOfCornerSum[i + j].
template <typename Arithmetic, typename Fixed = typename Arithmetic::Fixed, typename Picture>
[[gnu::always_inline]] inline void fill_halves(const RasterCorner corner[3], int t, int bt, int32_t top, int32_t middle,
                                               int32_t bottom, RowRange rows, const Picture& picture) {
  constexpr int kEdgeOfCornerSum[4] = {-1, 0, 2, 1};
  const int m = 3 - t - bt;
  const int long_number = kEdgeOfCornerSum[t + bt];
  const EdgeWalk<Fixed> long_edge = edge_steps<Arithmetic>(corner[t], corner[bt]);
  fill_half<Arithmetic>(Fixed(top) + 1, Fixed(middle), rows, long_edge, top, corner[t], corner[m],
                        long_number < kEdgeOfCornerSum[t + m], true, picture);
  fill_half<Arithmetic>(Fixed(middle) + 1, Fixed(bottom), rows, long_edge, top, corner[m], corner[bt],
                        long_number < kEdgeOfCornerSum[m + bt], true, picture);
}

// Fills the face's rows that lie in `rows`: top <= middle <= bottom are its
// corners' rows.
template <typename Arithmetic, typename Fixed = typename Arithmetic::Fixed, typename Picture>
void fill_face(const RasterCorner corner[3], int32_t top, int32_t middle, int32_t bottom, RowRange rows, bool in_table,
               const Picture& picture) {
  const RasterCorner &a = corner[0], &b = corner[1];
  // The edges, traced a-b, b-c, c-a into the span table, would record on
  // every row below the top corner two crossings, first and second in that
  // order: those of the top corner's two edges down to the middle row, those
  // of the bottom corner's below it. The walks give them row by row instead;
  // a horizontal edge's row is set apart.
  auto corner_on_row = [&](int32_t row) { return a.y == row ? 0 : b.y == row ? 1 : 2; };
  if constexpr (Arithmetic::kOnScreenInTable) {
    if (top < middle && middle < bottom) {
      fill_halves<Arithmetic>(corner, corner_on_row(top), corner_on_row(bottom), top, middle, bottom, rows, picture);
      return;
    }
  }
  if (top < middle) {
    // Down to the middle row, or to the one above it when that is a flat bottom.
    fill_by_corner<Arithmetic>(corner, corner_on_row(top), true, Fixed(top) + 1,
                               middle == bottom ? Fixed(middle) - 1 : Fixed(middle), rows, in_table, picture);
  }
  if (middle < bottom) {
    fill_by_corner<Arithmetic>(corner, corner_on_row(bottom), false, Fixed(middle) + 1, Fixed(bottom), rows, in_table,
                               picture);
  }
  if (top == middle || middle == bottom) {
    fill_horizontal_edge_row<Arithmetic>(corner, top, middle, bottom, rows, in_table, picture);
  }
}

// The rows of a face that draw_corners draws, and whether they lie on
// screen: false if the face draws nothing there.
struct FaceRows {
  int32_t top, middle, bottom;
};
[[gnu::always_inline]] inline bool face_rows_in(const RasterCorner corner[3], uint32_t flags, RowRange rows,
                                                FaceRows& out) {
  const RasterCorner &a = corner[0], &b = corner[1], &c = corner[2];
  if (!(flags & kCornerDrawable)) return false;
  // Every crossing lies within the face's rows and columns: skip a face
  // wholly above, below, left or right of the screen.
  out.top = std::min({a.y, b.y, c.y});
  out.bottom = std::max({a.y, b.y, c.y});
  if (out.bottom < rows.first || out.top > rows.last) return false;
  if (!(flags & kCornerOnScreen) &&
      (std::max({a.x, b.x, c.x}) < 0 || std::min({a.x, b.x, c.x}) >= display::kScreenWidth)) {
    return false;
  }
  out.middle = std::max(std::min(a.y, b.y), std::min(std::max(a.y, b.y), c.y));
  return true;
}

// Draws the rows that lie in `rows` of the face with these corners, any
// corners, into `picture`. One copy for each kind of picture, out of line:
// the rasterizer's code is kept small for the DOS PC's memory.
template <typename Picture>
[[gnu::noinline]] void draw_corners(const RasterCorner corner[3], RowRange rows, Picture picture) {
  const uint32_t flags = corner[0].flags & corner[1].flags & corner[2].flags;
  FaceRows face;
  if (!face_rows_in(corner, flags, rows, face)) return;
  // Every u drawn lies between the corners' (see EdgeWalk and fill_span).
  const bool in_table = (flags & kCornerUInTable) != 0;
  if constexpr (kNarrowFixed8Path) {
    if (flags & kCornerNarrow) {
      fill_face<NarrowArithmetic>(corner, face.top, face.middle, face.bottom, rows, in_table, picture);
      return;
    }
  }
  fill_face<WideArithmetic>(corner, face.top, face.middle, face.bottom, rows, in_table, picture);
}

// The common face (small_face.h) of 32-bit processors: small corners on
// screen columns, u in the table row, so that every divisor and numerator is
// within divide_small's range and no span needs clipping.
template <typename Picture>
[[gnu::always_inline]] inline void draw_small_face_in(const RasterCorner corner[3], const Picture& picture) {
  constexpr RowRange kScreen{0, display::kScreenHeight - 1};
  FaceRows face;
  if (face_rows_in(corner, kSmallFaceFlags, kScreen, face)) {
    fill_face<SmallOnScreenArithmetic>(corner, face.top, face.middle, face.bottom, kScreen, true, picture);
  }
}

// The same for the whole screen, with the common faces of 32-bit processors
// drawn in line.
template <typename Picture>
[[gnu::always_inline]] inline void draw_corners_on_screen(const RasterCorner corner[3], const Picture& picture) {
  if constexpr (kNarrowFixed8Path) {
    if ((corner[0].flags & corner[1].flags & corner[2].flags & kSmallFaceFlags) == kSmallFaceFlags) {
      draw_small_face_in(corner, picture);
      return;
    }
  }
  draw_corners(corner, RowRange{0, display::kScreenHeight - 1}, picture);
}

// Draws the face's rows that lie in `rows`, from its vertices.
[[gnu::always_inline]] inline void draw_face_in(int face_index, RowRange rows) {
  const mesh::Mesh& m = mesh::the_mesh;
  assert(face_index >= 0 && face_index < m.face_count);
  const mesh::Face& face = m.faces[face_index];
  assert(face.a >= 0 && face.a < m.vertex_count && face.b >= 0 && face.b < m.vertex_count && face.c >= 0 &&
         face.c < m.vertex_count);
  RasterCorner corner[3];
  convert_corners(m.vertices[face.a], m.vertices[face.b], m.vertices[face.c], corner);
  draw_corners(corner, rows, ScreenPicture{});
}

}  // namespace

void draw_face(int face_index) { draw_face_in(face_index, RowRange{0, display::kScreenHeight - 1}); }

#if BLOB_X86_ASSEMBLY
// The assembly's builds are 32-bit, where the common faces take their own path.
static_assert(kNarrowFixed8Path, "the common faces' assembly is for 32-bit processors");

void draw_uncommon_face_with_corners(const mesh::Face& face, const RasterCorner* corners) {
  const RasterCorner corner[3] = {corners[face.a], corners[face.b], corners[face.c]};
  draw_corners(corner, RowRange{0, display::kScreenHeight - 1}, ScreenPicture{});
}
#else
void draw_face_with_corners(const mesh::Face& face, const RasterCorner* corners) {
  const RasterCorner corner[3] = {corners[face.a], corners[face.b], corners[face.c]};
  draw_corners_on_screen(corner, ScreenPicture{});
}
#endif

void draw_small_face(const RasterCorner& a, const RasterCorner& b, const RasterCorner& c) {
  const RasterCorner corner[3] = {a, b, c};
  draw_small_face_in(corner, ScreenPicture{});
}

#if BLOB_KEYED_FRAME
void draw_face_keyed(const mesh::Face& face, const RasterCorner* corners, const KeyedPicture& picture,
                     uint64_t face_key) {
  const RasterCorner corner[3] = {corners[face.a], corners[face.b], corners[face.c]};
  draw_corners_on_screen(corner, KeyedTarget{picture, face_key});
}
#endif

void draw_face_rows(int face_index, int first_row, int last_row) {
  assert(0 <= first_row && first_row <= last_row && last_row < display::kScreenHeight);
  draw_face_in(face_index, RowRange{first_row, last_row});
}

bool face_rows(float top_sy, float bottom_sy, int& top, int& bottom) {
  // As convert_corners: a corner beyond the limits, or NaN, draws nothing.
  // Truncation keeps the order, so the corners' rows lie between these.
  if (!(magnitude_below<float, uint32_t>(top_sy, kScreenLimit) &&
        magnitude_below<float, uint32_t>(bottom_sy, kScreenLimit))) {
    return false;
  }
  top = std::max(int32_t(top_sy), 0);
  bottom = std::min(int32_t(bottom_sy), display::kScreenHeight - 1);
  return top <= bottom;
}

}  // namespace raster
