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
  const KeyedFace* const splitters = space.splitters;
  auto bucket_for = [splitters, search](KeyedFace entry) {
    int below = 0;
    for (int step = search / 2; step > 0; step /= 2) below += splitters[below + step - 1] <= entry ? step : 0;
    return uint8_t(below);
  };
  auto count_buckets = [&](int part, const KeyedFace* entries, int32_t n) {
    uint32_t* counts = space.counts + part * kMaxBuckets;
    std::fill(counts, counts + buckets, 0u);
    uint8_t* bucket_of = space.bucket_of + (entries - gathered);
    for (int32_t i = 0; i < n; ++i) ++counts[bucket_of[i] = bucket_for(entries[i])];
  };
  auto gather = [&](int part) {
    const int32_t first = jobs::part_start(mesh.face_count, part, parts);
    const int32_t last = jobs::part_start(mesh.face_count, part + 1, parts);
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
      count_buckets(part, gathered + jobs::part_start(mesh.face_count, part, parts), space.kept[part]);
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
    const int32_t first = jobs::part_start(mesh.face_count, part, parts);
    uint32_t* slots = space.counts + part * kMaxBuckets;
    const uint8_t* bucket_of = space.bucket_of + first;
    for (int32_t i = 0; i < space.kept[part]; ++i) by_bucket[slots[bucket_of[i]]++] = gathered[first + i];
  };
  jobs::run_jobs(parts, workers, scatter);
  if (have_splitters) choose_splitters();

  // The gathered entries are spent: their room is each bucket's spare.
  auto sort_one = [&](int b) {
    sort_keyed_faces(by_bucket + bucket_start[b], gathered + bucket_start[b], bucket_start[b + 1] - bucket_start[b],
                list.faces + bucket_start[b]);
  };
  jobs::run_jobs(buckets, workers, sort_one);
}

}  // namespace driver
