#include "driver/face_order.h"

#include <algorithm>
#include <cmath>
#include <cstddef>
#include <cstdlib>
#include <cstring>
#include <utility>

#include "driver/settings.h"
#include "pc/jobs.h"
#include "raster/face_rasterizer.h"

namespace driver {

FaceList VisibleFaceList{};

int compare_face_depth(const void* a, const void* b) {
  const float depth_a = mesh::the_mesh.faces[*static_cast<const int32_t*>(a)].depth;
  const float depth_b = mesh::the_mesh.faces[*static_cast<const int32_t*>(b)].depth;
  if (depth_a > depth_b) return -1;
  if (depth_a == depth_b) return 0;
  // Not-a-number goes last: after every number, equal to another NaN.
  const bool nan_a = std::isnan(depth_a);
  const bool nan_b = std::isnan(depth_b);
  if (nan_a && nan_b) return 0;
  if (nan_b) return -1;
  return 1;
}

void select_visible_faces(const mesh::Mesh& mesh, FaceList& list) {
  list.count = 0;
  if (list.faces == nullptr) return;
  // Without a branch, which the faces' mixed directions would mispredict:
  // each index is written to the next free entry (count <= i, so inside the
  // list) and kept by counting it. Faces with nz <= 0 (either zero) face
  // away; a NaN nz is kept.
  int32_t count = 0;
  for (int32_t i = 0; i < mesh.face_count; ++i) {
    list.faces[count] = i;
    count += !(mesh.faces[i].nz <= 0.0f);
  }
  list.count = count;
}

namespace {

// A depth as a sort key: ascending keys are compare_face_depth's order,
// farthest first, -0 the same key as +0 and every NaN last with one key.
uint32_t far_to_near_key(const float& depth) {
  // From the bits in memory, integer operations only (no float compare).
  uint32_t bits;
  std::memcpy(&bits, &depth, sizeof bits);
  constexpr uint32_t kSign = 0x80000000u, kInfinityBits = 0x7F800000u;
  const uint32_t magnitude = bits & ~kSign;
  if (magnitude > kInfinityBits) return UINT32_MAX;  // NaN: no number's key (that would be a NaN's bits)
  if (magnitude == 0) bits = 0;                      // -0 is +0
  // Negative numbers flip all bits, positive ones the sign: unsigned order is
  // then numeric order, which the last flip reverses.
  const uint32_t ascending = (bits & kSign) ? ~bits : bits | kSign;
  return ~ascending;
}

// A list entry with its key: key in the high half, face index in the low.
using KeyedFace = uint64_t;
constexpr int kKeyShift = 32;
constexpr int kDigitBits = 8;  // four passes of 256 counters, small enough to stay in the cache
constexpr int kDigits = (32 + kDigitBits - 1) / kDigitBits;
constexpr int kDigitValues = 1 << kDigitBits;
// Parts of the list counted and moved side by side, for the processors that
// overlap independent work; a 32-bit x86 has too few registers for them.
#if UINTPTR_MAX == UINT32_MAX
constexpr int kStreams = 1;
#else
constexpr int kStreams = 4;
#endif

// Room for the keyed list and its copy, sized once for the mesh's faces.
// Grown once, never shrunk; released with the process.
KeyedFace* sort_space = nullptr;
size_t sort_space_entries = 0;

}  // namespace

void sort_far_to_near(FaceList& list) {
  const int32_t n = list.count;
  if (n < 2) return;
  const size_t needed = 2 * size_t(std::max(n, mesh::the_mesh.face_count));
  if (sort_space_entries < needed) {
    auto* grown = static_cast<KeyedFace*>(std::realloc(sort_space, needed * sizeof(KeyedFace)));
    if (grown == nullptr) {
      stable_sort_in_place(list);  // no room for the radix sort
      return;
    }
    sort_space = grown;
    sort_space_entries = needed;
  }
  KeyedFace* from = sort_space;
  KeyedFace* to = from + n;
  for (int32_t i = 0; i < n; ++i) {
    const uint32_t key = far_to_near_key(mesh::the_mesh.faces[list.faces[i]].depth);
    from[i] = KeyedFace{key} << kKeyShift | uint32_t(list.faces[i]);
  }

  // A stable radix sort on the key, a digit at a time from the lowest: faces
  // of equal depth keep their order in the list, as a stable sort leaves them.
  // The list is taken as kStreams consecutive parts, each counted and moved
  // with its own counters, side by side: neighbouring faces often share a
  // digit, and one counter for all would make every step wait for the last.
  const int32_t part = n / kStreams;  // the last part takes the remainder
  for (int d = 0; d < kDigits; ++d) {
    // The key's high word shifted, rather than the entry by 32 or more: one
    // 32-bit shift on a 32-bit processor.
    const int shift = d * kDigitBits;
    auto digit = [shift](KeyedFace entry) { return (uint32_t(entry >> kKeyShift) >> shift) & (kDigitValues - 1); };
    uint32_t counts[kStreams][kDigitValues] = {};
    for (int32_t i = 0; i < part; ++i) {
      for (int s = 0; s < kStreams; ++s) ++counts[s][digit(from[s * part + i])];
    }
    for (int32_t i = kStreams * part; i < n; ++i) ++counts[kStreams - 1][digit(from[i])];
    uint32_t first_digit_count = 0;
    for (int s = 0; s < kStreams; ++s) first_digit_count += counts[s][digit(from[0])];
    if (first_digit_count == uint32_t(n)) continue;  // one value: the pass would move nothing

    // counts become the first slot of each digit value in each part; a
    // value's entries from an earlier part go before those from a later one.
    uint32_t slot = 0;
    for (int v = 0; v < kDigitValues; ++v) {
      for (int s = 0; s < kStreams; ++s) slot += std::exchange(counts[s][v], slot);
    }
    // Invariant: entries keep their order within a digit value.
    for (int32_t i = 0; i < part; ++i) {
      for (int s = 0; s < kStreams; ++s) {
        const KeyedFace entry = from[s * part + i];
        to[counts[s][digit(entry)]++] = entry;
      }
    }
    for (int32_t i = kStreams * part; i < n; ++i) to[counts[kStreams - 1][digit(from[i])]++] = from[i];
    std::swap(from, to);
  }
  for (int32_t i = 0; i < n; ++i) list.faces[i] = int32_t(uint32_t(from[i]));
}

namespace {

// order_visible_faces cuts the range of keyed entries into kBucketsPerWorker
// buckets per worker, at splitters sampled from the last frame.
constexpr int kBucketsPerWorker = 2;
constexpr int kSamplesPerPart = 32;
constexpr int kMaxBuckets = 255;  // bucket numbers are bytes

// The working space of order_visible_faces, set aside once.
struct OrderSpace {
  KeyedFace* keys = nullptr;     // 2 * faces entries: gathered, then by bucket
  uint8_t* bucket_of = nullptr;  // per gathered entry, its bucket
  uint32_t* counts = nullptr;    // per part and bucket: entries, then the next slot
  int32_t* kept = nullptr;       // per part: its visible faces
  KeyedFace* samples = nullptr;  // per part: kSamplesPerPart entries
  int32_t* sampled = nullptr;    // per part: samples taken
  KeyedFace* splitters = nullptr;  // kMaxBuckets: bucket b holds [splitters[b - 1], splitters[b]), then all ones
  int buckets = 0;               // of the splitters in place; 0 when there are none
  int32_t faces = 0;
  int workers = 0;
};
OrderSpace order_space;

int32_t part_start(int32_t count, int part, int parts) { return int32_t(int64_t(count) * part / parts); }

// Sorts entries[0 ... n) by value, which for entries gathered in index order
// is the stable order by key: a radix sort on the key's bytes that differ,
// through `spare` (room for n), the face indices written to `out`.
void sort_bucket(KeyedFace* entries, KeyedFace* spare, int32_t n, int32_t* out) {
  constexpr int32_t kSmallBucket = 64;
  if (n <= kSmallBucket) {
    std::sort(entries, entries + n);
    for (int32_t i = 0; i < n; ++i) out[i] = int32_t(uint32_t(entries[i]));
    return;
  }
  uint32_t counts[kDigits][kDigitValues] = {};
  for (int32_t i = 0; i < n; ++i) {
    for (int d = 0; d < kDigits; ++d) ++counts[d][uint32_t(entries[i] >> (kKeyShift + d * kDigitBits)) & (kDigitValues - 1)];
  }
  int passes[kDigits];
  int pass_count = 0;
  for (int d = 0; d < kDigits; ++d) {
    if (counts[d][uint32_t(entries[0] >> (kKeyShift + d * kDigitBits)) & (kDigitValues - 1)] != uint32_t(n)) {
      passes[pass_count++] = d;
    }
  }
  KeyedFace* from = entries;
  KeyedFace* to = spare;
  for (int k = 0; k < pass_count; ++k) {
    const int d = passes[k];
    const int shift = kKeyShift + d * kDigitBits;
    uint32_t slot = 0;
    for (int v = 0; v < kDigitValues; ++v) slot += std::exchange(counts[d][v], slot);
    if (k == pass_count - 1) {
      for (int32_t i = 0; i < n; ++i) out[counts[d][uint32_t(from[i] >> shift) & (kDigitValues - 1)]++] = int32_t(uint32_t(from[i]));
      return;
    }
    for (int32_t i = 0; i < n; ++i) to[counts[d][uint32_t(from[i] >> shift) & (kDigitValues - 1)]++] = from[i];
    std::swap(from, to);
  }
  for (int32_t i = 0; i < n; ++i) out[i] = int32_t(uint32_t(from[i]));  // one key throughout
}

}  // namespace

bool reserve_order_space(int32_t face_count, int workers) {
  if (face_count <= order_space.faces && workers <= order_space.workers) return true;
  face_count = std::max(face_count, order_space.faces);
  workers = std::max(workers, order_space.workers);
  OrderSpace grown;
  grown.keys = static_cast<KeyedFace*>(std::malloc(2 * size_t(face_count) * sizeof(KeyedFace) + 1));
  grown.bucket_of = static_cast<uint8_t*>(std::malloc(size_t(face_count) + 1));
  grown.counts = static_cast<uint32_t*>(std::malloc(size_t(workers) * kMaxBuckets * sizeof(uint32_t)));
  grown.kept = static_cast<int32_t*>(std::malloc(size_t(workers) * sizeof(int32_t)));
  grown.samples = static_cast<KeyedFace*>(std::malloc(size_t(workers) * kSamplesPerPart * sizeof(KeyedFace)));
  grown.sampled = static_cast<int32_t*>(std::malloc(size_t(workers) * sizeof(int32_t)));
  grown.splitters = static_cast<KeyedFace*>(std::malloc(kMaxBuckets * sizeof(KeyedFace)));  // 255 and a power of two less one
  grown.faces = face_count;
  grown.workers = workers;
  const bool complete = grown.keys && grown.bucket_of && grown.counts && grown.kept && grown.samples &&
                        grown.sampled && grown.splitters;
  OrderSpace& released = complete ? order_space : grown;
  std::free(released.keys);
  std::free(released.bucket_of);
  std::free(released.counts);
  std::free(released.kept);
  std::free(released.samples);
  std::free(released.sampled);
  std::free(released.splitters);
  if (complete) order_space = grown;
  return complete;
}

void order_visible_faces(const mesh::Mesh& mesh, FaceList& list, int workers) {
  if (workers <= 1 || list.faces == nullptr || mesh.face_count > order_space.faces ||
      workers > order_space.workers) {
    select_visible_faces(mesh, list);
    sort_far_to_near(list);
    return;
  }
  // A sample sort. Each visible face becomes the entry key << 32 | index:
  // gathered in index order, the entries' order by value is the stable order
  // by key that sort_far_to_near gives, and no two are equal. Parts of the
  // mesh gather and key their faces side by side, each entry goes to the
  // bucket of its value range, the buckets are sorted side by side and lie
  // one after another.
  OrderSpace& space = order_space;
  const int parts = workers;
  const int buckets = std::min(workers * kBucketsPerWorker, kMaxBuckets);
  bool have_splitters = space.buckets == buckets;
  KeyedFace* const gathered = space.keys;
  KeyedFace* const by_bucket = space.keys + mesh.face_count;
  // The splitters at or below an entry, without a branch: a search over a
  // power of two of them, the last ones above every entry.
  int search = 1;
  while (search < buckets) search *= 2;
  auto bucket_for = [&](KeyedFace entry) {
    int below = 0;
    for (int step = search / 2; step > 0; step /= 2) below += space.splitters[below + step - 1] <= entry ? step : 0;
    return uint8_t(below);
  };
  auto count_buckets = [&](int part, const KeyedFace* entries, int32_t n) {
    uint32_t* counts = space.counts + part * kMaxBuckets;
    std::fill(counts, counts + buckets, 0u);
    uint8_t* bucket_of = space.bucket_of + (entries - gathered);
    for (int32_t i = 0; i < n; ++i) ++counts[bucket_of[i] = bucket_for(entries[i])];
  };
  auto gather = [&](int part) {
    const int32_t first = part_start(mesh.face_count, part, parts);
    const int32_t last = part_start(mesh.face_count, part + 1, parts);
    KeyedFace* out = gathered + first;
    int32_t kept = 0;
    for (int32_t i = first; i < last; ++i) {  // without a branch, as select_visible_faces
      const mesh::Face& face = mesh.faces[i];
      out[kept] = KeyedFace{far_to_near_key(face.depth)} << kKeyShift | uint32_t(i);
      kept += !(face.nz <= 0.0f);
    }
    space.kept[part] = kept;
    const int32_t samples = std::min<int32_t>(kept, kSamplesPerPart);
    for (int32_t s = 0; s < samples; ++s) {
      space.samples[part * kSamplesPerPart + s] = out[int64_t(kept) * (2 * s + 1) / (2 * samples)];
    }
    space.sampled[part] = samples;
    if (have_splitters) count_buckets(part, out, kept);
  };
  jobs::run_jobs(parts, workers, gather);

  int32_t n = 0;
  for (int p = 0; p < parts; ++p) n += space.kept[p];
  list.count = n;
  // Splitters for the next frame (and this one if it had none): the samples
  // at even steps.
  int32_t samples = 0;
  for (int p = 0; p < parts; ++p) {
    std::copy(space.samples + p * kSamplesPerPart, space.samples + p * kSamplesPerPart + space.sampled[p],
              space.samples + samples);
    samples += space.sampled[p];
  }
  auto choose_splitters = [&] {
    std::sort(space.samples, space.samples + samples);
    for (int b = 1; b < buckets; ++b) {
      space.splitters[b - 1] = samples > 0 ? space.samples[int64_t(samples) * b / buckets] : ~KeyedFace{0};
    }
    std::fill(space.splitters + buckets - 1, space.splitters + kMaxBuckets, ~KeyedFace{0});
    space.buckets = buckets;
  };
  if (!have_splitters) {
    choose_splitters();
    auto count_part = [&](int part) {
      count_buckets(part, gathered + part_start(mesh.face_count, part, parts), space.kept[part]);
    };
    jobs::run_jobs(parts, workers, count_part);
  }

  // Each part's first slot in each bucket: a bucket's entries from an
  // earlier part go before those of a later one, so a bucket is in index order.
  int32_t bucket_start[kMaxBuckets + 1];
  uint32_t slot = 0;
  for (int b = 0; b < buckets; ++b) {
    bucket_start[b] = int32_t(slot);
    for (int p = 0; p < parts; ++p) slot += std::exchange(space.counts[p * kMaxBuckets + b], slot);
  }
  bucket_start[buckets] = int32_t(slot);
  auto scatter = [&](int part) {
    const int32_t first = part_start(mesh.face_count, part, parts);
    uint32_t* slots = space.counts + part * kMaxBuckets;
    const uint8_t* bucket_of = space.bucket_of + first;
    for (int32_t i = 0; i < space.kept[part]; ++i) by_bucket[slots[bucket_of[i]]++] = gathered[first + i];
  };
  jobs::run_jobs(parts, workers, scatter);
  if (have_splitters) choose_splitters();

  // The gathered entries are spent: their room is each bucket's spare.
  auto sort_one = [&](int b) {
    sort_bucket(by_bucket + bucket_start[b], gathered + bucket_start[b], bucket_start[b + 1] - bucket_start[b],
                list.faces + bucket_start[b]);
  };
  jobs::run_jobs(buckets, workers, sort_one);
}

namespace {

// The corners of the vertices that the frame's faces use, worked out once a
// frame before drawing; the room for them, for every vertex, grown once,
// never shrunk and released with the process: the corners, the indices of
// the vertices to convert, and per vertex the last frame that took it.
struct CornerSpace {
  raster::RasterCorner* corners = nullptr;
  int32_t* indices = nullptr;
  uint32_t* taken = nullptr;
  int32_t vertices = 0;
  uint32_t frame = 0;
};
CornerSpace corner_space;

// Room for `vertices` vertices; false if it cannot be had.
bool reserve_corner_space(int32_t vertices) {
  CornerSpace& space = corner_space;
  if (space.vertices >= vertices) return true;
  const size_t n = size_t(vertices);
  auto* corners = static_cast<raster::RasterCorner*>(std::realloc(space.corners, n * sizeof(raster::RasterCorner)));
  if (corners != nullptr) space.corners = corners;
  auto* indices = static_cast<int32_t*>(std::realloc(space.indices, n * sizeof(int32_t)));
  if (indices != nullptr) space.indices = indices;
  auto* taken = static_cast<uint32_t*>(std::realloc(space.taken, n * sizeof(uint32_t)));
  if (taken != nullptr) space.taken = taken;
  if (corners == nullptr || indices == nullptr || taken == nullptr) return false;
  // No vertex taken yet: the frames count up from 1.
  std::fill(space.taken, space.taken + n, 0u);
  space.frame = 0;
  space.vertices = vertices;
  return true;
}

}  // namespace

void draw_in_order(const FaceList& list) {
  const mesh::Mesh& m = mesh::the_mesh;
  if (list.count == 0) return;
  if (!reserve_corner_space(m.vertex_count)) {
    // No room for the corners: each face works out its own.
    for (int32_t i = 0; i < list.count; ++i) raster::draw_face(list.faces[i]);
    return;
  }
  CornerSpace& space = corner_space;
  if (++space.frame == 0) {
    // The count wrapped: forget every vertex's frame.
    std::fill(space.taken, space.taken + space.vertices, 0u);
    space.frame = 1;
  }
  // Only the vertices of the faces drawn (about half of a closed mesh's),
  // each once.
  int32_t taken = 0;
  for (int32_t i = 0; i < list.count; ++i) {
    const mesh::Face& face = m.faces[list.faces[i]];
    for (int corner = 0; corner < 3; ++corner) {
      const int32_t vertex = mesh::corner(face, corner);
      if (space.taken[vertex] != space.frame) {
        space.taken[vertex] = space.frame;
        space.indices[taken++] = vertex;
      }
    }
  }
  raster::convert_corners(m.vertices, space.indices, taken, space.corners);
  const raster::RasterCorner* corners = space.corners;
  for (int32_t i = 0; i < list.count; ++i) {
    if (i + 2 * kPrefetchDistance < list.count) __builtin_prefetch(&m.faces[list.faces[i + 2 * kPrefetchDistance]]);
    if (i + kPrefetchDistance < list.count) {
      const mesh::Face& ahead = m.faces[list.faces[i + kPrefetchDistance]];
      for (int corner = 0; corner < 3; ++corner) __builtin_prefetch(&corners[mesh::corner(ahead, corner)]);
    }
    raster::draw_face_with_corners(m.faces[list.faces[i]], corners);
  }
}

namespace {

bool nearer_later(int32_t a, int32_t b) { return compare_face_depth(&a, &b) < 0; }

// Merges the sorted runs [first, middle) and [middle, last) in place,
// stably: the longer run's middle entry finds its place in the other run,
// one rotation brings the two cuts together, and each side is merged again.
void merge_in_place(int32_t* first, int32_t* middle, int32_t* last) {
  const ptrdiff_t left = middle - first, right = last - middle;
  if (left == 0 || right == 0) return;
  if (left + right == 2) {
    if (nearer_later(*middle, *first)) std::swap(*first, *middle);
    return;
  }
  int32_t* left_cut;
  int32_t* right_cut;
  if (left > right) {
    left_cut = first + left / 2;
    right_cut = std::lower_bound(middle, last, *left_cut, nearer_later);
  } else {
    right_cut = middle + right / 2;
    left_cut = std::upper_bound(first, middle, *right_cut, nearer_later);
  }
  int32_t* joined = std::rotate(left_cut, middle, right_cut);
  merge_in_place(first, left_cut, joined);
  merge_in_place(joined, right_cut, last);
}

void merge_sort_in_place(int32_t* first, int32_t* last) {
  constexpr ptrdiff_t kInsertionRun = 16;
  if (last - first <= kInsertionRun) {
    // Insertion sort: each entry moves left past the strictly later ones only.
    for (int32_t* i = first + 1; i < last; ++i) {
      const int32_t entry = *i;
      int32_t* j = i;
      for (; j > first && nearer_later(entry, j[-1]); --j) *j = j[-1];
      *j = entry;
    }
    return;
  }
  int32_t* middle = first + (last - first) / 2;
  merge_sort_in_place(first, middle);
  merge_sort_in_place(middle, last);
  merge_in_place(first, middle, last);
}

}  // namespace

void stable_sort_in_place(FaceList& list) {
  if (list.faces != nullptr) merge_sort_in_place(list.faces, list.faces + list.count);
}

}  // namespace driver
