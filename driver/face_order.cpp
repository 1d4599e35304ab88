// SPDX-License-Identifier: MIT
#include "driver/face_order.h"

#include <algorithm>
#include <cmath>
#include <cstdlib>
#include <utility>

#include "driver/depth_sort.h"
#include "jobs/jobs.h"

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

// order_visible_faces cuts the range of keyed entries into kBucketsPerWorker
// buckets per worker, at splitters sampled from the last frame.
constexpr int kBucketsPerWorker = 2;
constexpr int kSamplesPerPart = 32;
constexpr int kMaxBuckets = 255;  // bucket numbers are bytes

// The working space of order_visible_faces, set aside once.
struct OrderSpace {
  KeyedFace* keys = nullptr;       // 2 * faces entries: gathered, then by bucket
  uint8_t* bucket_of = nullptr;    // per gathered entry, its bucket
  uint32_t* counts = nullptr;      // per part and bucket: entries, then the next slot
  int32_t* kept = nullptr;         // per part: its visible faces
  KeyedFace* samples = nullptr;    // per part: kSamplesPerPart entries
  int32_t* sampled = nullptr;      // per part: samples taken
  KeyedFace* splitters = nullptr;  // kMaxBuckets: bucket b holds [splitters[b - 1], splitters[b]), then all ones
  int buckets = 0;                 // of the splitters in place; 0 when there are none
  int32_t faces = 0;
  int workers = 0;
};
OrderSpace order_space;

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
  grown.splitters =
      static_cast<KeyedFace*>(std::malloc(kMaxBuckets * sizeof(KeyedFace)));  // 255 and a power of two less one
  grown.faces = face_count;
  grown.workers = workers;
  const bool complete =
      grown.keys && grown.bucket_of && grown.counts && grown.kept && grown.samples && grown.sampled && grown.splitters;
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

namespace {

// One frame's sample sort: what its phases share.
struct SampleSort {
  const mesh::Mesh& mesh;
  int parts;
  int buckets;
  int search;            // the power of two at or above buckets
  bool have_splitters;   // the last frame's splitters fit this frame's buckets
  KeyedFace* gathered;   // each part's entries from its first face's index on
  KeyedFace* by_bucket;  // the entries bucket after bucket
  int32_t first_face(int part) const { return jobs::part_start(mesh.face_count, part, parts); }
};

// The bucket of an entry: the splitters at or below it, without a branch, a
// search over a power of two of them, the last ones above every entry.
uint8_t bucket_for(const SampleSort& sort, KeyedFace entry) {
  const KeyedFace* const splitters = order_space.splitters;
  int below = 0;
  for (int step = sort.search / 2; step > 0; step /= 2) below += splitters[below + step - 1] <= entry ? step : 0;
  return uint8_t(below);
}

// Each of part `part`'s n entries' bucket, and the entries per bucket.
void count_buckets(const SampleSort& sort, int part, const KeyedFace* entries, int32_t n) {
  uint32_t* counts = order_space.counts + part * kMaxBuckets;
  std::fill(counts, counts + sort.buckets, 0u);
  uint8_t* bucket_of = order_space.bucket_of + (entries - sort.gathered);
  for (int32_t i = 0; i < n; ++i) ++counts[bucket_of[i] = bucket_for(sort, entries[i])];
}

// Phase 1, part by part: the part's visible faces as entries key << 32 |
// index, in index order; samples of them at even steps; and with the last
// frame's splitters, their buckets counted.
void gather_part(const SampleSort& sort, int part) {
  const int32_t first = sort.first_face(part), last = sort.first_face(part + 1);
  KeyedFace* out = sort.gathered + first;
  int32_t kept = 0;
  for (int32_t i = first; i < last; ++i) {  // without a branch, as select_visible_faces
    const mesh::Face& face = sort.mesh.faces[i];
    out[kept] = KeyedFace{far_to_near_key(face.depth)} << kKeyShift | uint32_t(i);
    kept += !(face.nz <= 0.0f);
  }
  order_space.kept[part] = kept;
  const int32_t samples = std::min<int32_t>(kept, kSamplesPerPart);
  for (int32_t s = 0; s < samples; ++s) {
    order_space.samples[part * kSamplesPerPart + s] = out[int64_t(kept) * (2 * s + 1) / (2 * samples)];
  }
  order_space.sampled[part] = samples;
  if (sort.have_splitters) count_buckets(sort, part, out, kept);
}

// The parts' samples one after another; returns how many.
int32_t collect_samples(int parts) {
  int32_t samples = 0;
  for (int p = 0; p < parts; ++p) {
    const KeyedFace* from = order_space.samples + p * kSamplesPerPart;
    std::copy(from, from + order_space.sampled[p], order_space.samples + samples);
    samples += order_space.sampled[p];
  }
  return samples;
}

// Splitters for `buckets` buckets at even steps of the samples, the rest
// above every entry.
void choose_splitters(int32_t samples, int buckets) {
  std::sort(order_space.samples, order_space.samples + samples);
  for (int b = 1; b < buckets; ++b) {
    order_space.splitters[b - 1] = samples > 0 ? order_space.samples[int64_t(samples) * b / buckets] : ~KeyedFace{0};
  }
  std::fill(order_space.splitters + buckets - 1, order_space.splitters + kMaxBuckets, ~KeyedFace{0});
  order_space.buckets = buckets;
}

// Each bucket's first entry in by_bucket (bucket_start[buckets] is the
// total), and the counts turned into each part's first slot in each bucket:
// a bucket's entries from an earlier part go before those of a later one, so
// a bucket is in index order.
void place_buckets(const SampleSort& sort, int32_t* bucket_start) {
  uint32_t slot = 0;
  for (int b = 0; b < sort.buckets; ++b) {
    bucket_start[b] = int32_t(slot);
    for (int p = 0; p < sort.parts; ++p) slot += std::exchange(order_space.counts[p * kMaxBuckets + b], slot);
  }
  bucket_start[sort.buckets] = int32_t(slot);
}

// Phase 2, part by part: the part's entries into their buckets' slots.
void scatter_part(const SampleSort& sort, int part) {
  const int32_t first = sort.first_face(part);
  uint32_t* slots = order_space.counts + part * kMaxBuckets;
  const uint8_t* bucket_of = order_space.bucket_of + first;
  for (int32_t i = 0; i < order_space.kept[part]; ++i) sort.by_bucket[slots[bucket_of[i]]++] = sort.gathered[first + i];
}

}  // namespace

void order_visible_faces(const mesh::Mesh& mesh, FaceList& list, int workers) {
  if (workers <= 1 || list.faces == nullptr || mesh.face_count > order_space.faces || workers > order_space.workers) {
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
  const int buckets = std::min(workers * kBucketsPerWorker, kMaxBuckets);
  int search = 1;
  while (search < buckets) search *= 2;
  const SampleSort sort{mesh,
                        workers,
                        buckets,
                        search,
                        order_space.buckets == buckets,
                        order_space.keys,
                        order_space.keys + mesh.face_count};
  auto gather = [&](int part) { gather_part(sort, part); };
  jobs::run_jobs(workers, workers, gather);

  int32_t n = 0;
  for (int p = 0; p < workers; ++p) n += order_space.kept[p];
  list.count = n;
  // Splitters for the next frame, and for this one if it had none (its
  // buckets then counted in a call of their own).
  const int32_t samples = collect_samples(workers);
  if (!sort.have_splitters) {
    choose_splitters(samples, buckets);
    auto count_part = [&](int part) {
      count_buckets(sort, part, sort.gathered + sort.first_face(part), order_space.kept[part]);
    };
    jobs::run_jobs(workers, workers, count_part);
  }
  int32_t bucket_start[kMaxBuckets + 1];
  place_buckets(sort, bucket_start);
  auto scatter = [&](int part) { scatter_part(sort, part); };
  jobs::run_jobs(workers, workers, scatter);
  if (sort.have_splitters) choose_splitters(samples, buckets);

  // Phase 3, bucket by bucket: sorted into the list; the gathered entries
  // are spent, and their room is each bucket's spare.
  auto sort_bucket = [&](int b) {
    sort_keyed_faces(sort.by_bucket + bucket_start[b], sort.gathered + bucket_start[b],
                     bucket_start[b + 1] - bucket_start[b], list.faces + bucket_start[b]);
  };
  jobs::run_jobs(buckets, workers, sort_bucket);
}

}  // namespace driver
