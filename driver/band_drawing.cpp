// SPDX-License-Identifier: MIT
#include "driver/band_drawing.h"

#include <algorithm>
#include <cstdlib>

#include "display/frame_buffer.h"
#include "driver/face_drawing.h"
#include "driver/settings.h"
#include "jobs/jobs.h"
#include "raster/face_rasterizer.h"

namespace driver {

namespace {

constexpr int kRows = display::kScreenHeight;
constexpr int kMaxBands = kRows;

// The working space, set aside once.
struct BandSpace {
  uint8_t* ranges = nullptr;            // per list entry: its first and last band (first > last: none)
  int32_t* entries = nullptr;           // the bands' face lists, one after another
  int64_t capacity = 0;                 // entries
  uint32_t* counts = nullptr;           // per part: faces per band, then the band's next slot
  uint32_t* row_ends = nullptr;         // per part: faces whose top is each row, then whose bottom is
  geometry::FaceSpan* spans = nullptr;  // per face of the mesh
  int32_t faces = 0;
  int workers = 0;
};
BandSpace space;

// The bands of the screen: band b holds rows first_row[b] ... first_row[b + 1] - 1.
struct BandLayout {
  int bands = 0;
  int first_row[kMaxBands + 1];
  uint8_t band_of_row[kRows];
};
BandLayout layout;

void set_layout(const int* first_row, int bands) {
  layout.bands = bands;
  for (int b = 0; b <= bands; ++b) layout.first_row[b] = first_row[b];
  for (int b = 0; b < bands; ++b) {
    for (int r = first_row[b]; r < first_row[b + 1]; ++r) layout.band_of_row[r] = uint8_t(b);
  }
}

void equal_layout(int bands) {
  int first_row[kMaxBands + 1];
  for (int b = 0; b <= bands; ++b) first_row[b] = b * kRows / bands;
  set_layout(first_row, bands);
}

// Bands of about equal work for a frame like this one: a face costs
// kBandFaceWeight rows' work on its top row, and one on each row it reaches.
void balanced_layout(int bands, int parts) {
  int64_t weight[kRows];
  int64_t reaching = 0, total = 0;
  for (int r = 0; r < kRows; ++r) {
    int64_t starting = 0, ending = 0;
    for (int p = 0; p < parts; ++p) {
      starting += space.row_ends[p * 2 * kRows + r];
      ending += space.row_ends[p * 2 * kRows + kRows + r];
    }
    reaching += starting;
    weight[r] = reaching + kBandFaceWeight * starting;
    total += weight[r];
    reaching -= ending;
  }
  if (total == 0) {
    equal_layout(bands);
    return;
  }
  // Band b starts where the work before it first reaches b / bands of the
  // whole, and every band keeps at least one row.
  int first_row[kMaxBands + 1];
  first_row[0] = 0;
  int64_t before = 0;
  int r = 0;
  for (int b = 1; b < bands; ++b) {
    const int64_t share = total * b / bands;
    while (r < kRows && before + weight[r] <= share) before += weight[r++];
    first_row[b] = std::clamp(r, first_row[b - 1] + 1, kRows - (bands - b));
  }
  first_row[bands] = kRows;
  set_layout(first_row, bands);
}

// Draws rows first_row ... last_row of `count` faces in order.
void draw_rows(const int32_t* faces, int32_t count, int first_row, int last_row) {
  draw_prefetching(faces, count, [=](int32_t face) { raster::draw_face_rows(face, first_row, last_row); });
}

// One frame's drawing in bands: what its phases share.
struct BandFrame {
  const FaceList& list;
  int bands;
  int parts;
  int32_t first_entry(int part) const { return jobs::part_start(list.count, part, parts); }
};

// Phase 1, part by part of the list: each face's first and last band,
// counted per band, and the rows it reaches for the next frame's layout.
void find_bands(const BandFrame& frame, int part) {
  uint32_t* counts = space.counts + part * kMaxBands;
  uint32_t* row_ends = space.row_ends + part * 2 * kRows;
  std::fill(counts, counts + frame.bands, 0u);
  std::fill(row_ends, row_ends + 2 * kRows, 0u);
  const int32_t* faces = frame.list.faces;
  const int32_t first = frame.first_entry(part), last = frame.first_entry(part + 1);
  for (int32_t i = first; i < last; ++i) {
    // The faces come in depth order, from all over the mesh: ask early.
    if (i + kPrefetchDistance < last) __builtin_prefetch(&space.spans[faces[i + kPrefetchDistance]]);
    int top, bottom;
    uint8_t* range = space.ranges + 2 * i;
    const geometry::FaceSpan& span = space.spans[faces[i]];
    if (!raster::face_rows(span.top_sy, span.bottom_sy, top, bottom)) {
      range[0] = 1, range[1] = 0;
      continue;
    }
    range[0] = layout.band_of_row[top];
    range[1] = layout.band_of_row[bottom];
    for (int b = range[0]; b <= range[1]; ++b) ++counts[b];
    ++row_ends[top];
    ++row_ends[kRows + bottom];
  }
}

// The bands' lists one after another, each in list order: each band's
// first entry (band_start[bands] is the total), and the counts turned into
// each part's first slot in each band.
void place_bands(const BandFrame& frame, int64_t* band_start) {
  int64_t slot = 0;
  for (int b = 0; b < frame.bands; ++b) {
    band_start[b] = slot;
    for (int p = 0; p < frame.parts; ++p) {
      uint32_t& count = space.counts[p * kMaxBands + b];
      const int64_t here = count;
      count = uint32_t(slot);
      slot += here;
    }
  }
  band_start[frame.bands] = slot;
}

// Phase 2, part by part of the list: its faces into the lists of the bands they reach.
void fill_band_lists(const BandFrame& frame, int part) {
  uint32_t* slots = space.counts + part * kMaxBands;
  for (int32_t i = frame.first_entry(part); i < frame.first_entry(part + 1); ++i) {
    const uint8_t* range = space.ranges + 2 * i;
    for (int b = range[0]; b <= range[1]; ++b) space.entries[slots[b]++] = frame.list.faces[i];
  }
}

// Phase 3, band by band: the band's rows of the faces on its list.
void draw_band(const int64_t* band_start, int b) {
  draw_rows(space.entries + band_start[b], int32_t(band_start[b + 1] - band_start[b]), layout.first_row[b],
            layout.first_row[b + 1] - 1);
}

// The same where the lists would not fit: the band picks its faces from the whole list.
void draw_band_from_list(const FaceList& list, int b) {
  for (int32_t i = 0; i < list.count; ++i) {
    const uint8_t* range = space.ranges + 2 * i;
    if (range[0] <= b && b <= range[1]) {
      raster::draw_face_rows(list.faces[i], layout.first_row[b], layout.first_row[b + 1] - 1);
    }
  }
}

}  // namespace

bool reserve_band_space(int32_t face_count, int workers) {
  if (face_count <= space.faces && workers <= space.workers) return true;
  face_count = std::max(face_count, space.faces);
  workers = std::max(workers, space.workers);
  const int64_t capacity = int64_t(face_count) * kBandEntriesPerFace + kMaxBands;
  auto* ranges = static_cast<uint8_t*>(std::malloc(2 * size_t(face_count) + 1));
  auto* entries = static_cast<int32_t*>(std::malloc(size_t(capacity) * sizeof(int32_t)));
  auto* counts = static_cast<uint32_t*>(std::malloc(size_t(workers) * kMaxBands * sizeof(uint32_t)));
  auto* row_ends = static_cast<uint32_t*>(std::malloc(size_t(workers) * 2 * kRows * sizeof(uint32_t)));
  auto* spans = static_cast<geometry::FaceSpan*>(std::malloc(size_t(face_count) * sizeof(geometry::FaceSpan) + 1));
  if (!ranges || !entries || !counts || !row_ends || !spans) {
    std::free(ranges);
    std::free(entries);
    std::free(counts);
    std::free(row_ends);
    std::free(spans);
    return false;
  }
  std::free(space.ranges);
  std::free(space.entries);
  std::free(space.counts);
  std::free(space.row_ends);
  std::free(space.spans);
  space = BandSpace{ranges, entries, capacity, counts, row_ends, spans, face_count, workers};
  return true;
}

geometry::FaceSpan* band_face_spans() { return space.spans; }

void draw_in_bands(const FaceList& list, int bands, int workers) {
  bands = std::min(bands, kMaxBands);
  if (bands <= 1 || mesh::the_mesh.face_count > space.faces || workers > space.workers) {
    draw_in_order(list);
    return;
  }
  workers = std::max(workers, 1);
  if (layout.bands != bands) equal_layout(bands);
  const BandFrame frame{list, bands, workers};
  auto find = [&](int part) { find_bands(frame, part); };
  jobs::run_jobs(workers, workers, find);
  int64_t band_start[kMaxBands + 1];
  place_bands(frame, band_start);
  if (band_start[bands] <= space.capacity) {
    auto fill = [&](int part) { fill_band_lists(frame, part); };
    jobs::run_jobs(workers, workers, fill);
    auto draw = [&](int b) { draw_band(band_start, b); };
    jobs::run_jobs(bands, workers, draw);
  } else {
    // More crossings than the space holds (huge faces on thin bands).
    auto draw = [&](int b) { draw_band_from_list(list, b); };
    jobs::run_jobs(bands, workers, draw);
  }
  balanced_layout(bands, workers);
}

}  // namespace driver
