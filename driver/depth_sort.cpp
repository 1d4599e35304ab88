// SPDX-License-Identifier: MIT
#include "driver/depth_sort.h"

#include <algorithm>
#include <cmath>
#include <cstddef>
#include <cstdlib>
#include <cstring>
#include <utility>

namespace driver {

namespace {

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

// Room for the keyed list and its copy, set aside once for the mesh's
// faces; released with the process.
KeyedFace* sort_space = nullptr;
size_t sort_space_entries = 0;

// The stable radix sort of sort_far_to_near in one stream: the counts of
// a whole list do not depend on its order, so all four digits are counted in
// one pass, as the keyed entries are made, rather than once a pass; `from`
// and `to` have room for the list's entries.
void sort_in_one_stream(FaceList& list, KeyedFace* from, KeyedFace* to) {
  const int32_t n = list.count;
  uint32_t counts[kDigits][kDigitValues] = {};
  for (int32_t i = 0; i < n; ++i) {
    const uint32_t key = far_to_near_key(mesh::the_mesh.faces[list.faces[i]].depth);
    from[i] = KeyedFace{key} << kKeyShift | uint32_t(list.faces[i]);
    for (int d = 0; d < kDigits; ++d) ++counts[d][(key >> (d * kDigitBits)) & (kDigitValues - 1)];
  }
  for (int d = 0; d < kDigits; ++d) {
    const int shift = d * kDigitBits;
    auto digit = [shift](KeyedFace entry) { return (uint32_t(entry >> kKeyShift) >> shift) & (kDigitValues - 1); };
    uint32_t* count = counts[d];
    if (count[digit(from[0])] == uint32_t(n)) continue;  // one value: the pass would move nothing
    uint32_t slot = 0;
    for (int v = 0; v < kDigitValues; ++v) slot += std::exchange(count[v], slot);
    // Invariant: entries keep their order within a digit value.
    for (int32_t i = 0; i < n; ++i) to[count[digit(from[i])]++] = from[i];
    std::swap(from, to);
  }
  for (int32_t i = 0; i < n; ++i) list.faces[i] = int32_t(uint32_t(from[i]));
}

}  // namespace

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

bool reserve_sort_space(int32_t face_count) {
  const size_t needed = 2 * size_t(std::max(face_count, 1));
  if (sort_space_entries >= needed) return true;
  auto* grown = static_cast<KeyedFace*>(std::realloc(sort_space, needed * sizeof(KeyedFace)));
  if (grown == nullptr) return false;
  sort_space = grown;
  sort_space_entries = needed;
  return true;
}

void sort_far_to_near(FaceList& list) {
  const int32_t n = list.count;
  if (n < 2) return;
  if (sort_space_entries < 2 * size_t(n)) {
    stable_sort_in_place(list);  // no room for the radix sort
    return;
  }
#if BLOB_X86_ASSEMBLY
  sort_far_to_near_x86(list.faces, n, mesh::the_mesh.faces, sort_space);
  return;
#endif
  KeyedFace* from = sort_space;
  KeyedFace* to = from + n;
  if constexpr (kStreams == 1) {
    sort_in_one_stream(list, from, to);
    return;
  }
  for (int32_t i = 0; i < n; ++i) {
    const uint32_t key = far_to_near_key(mesh::the_mesh.faces[list.faces[i]].depth);
    from[i] = KeyedFace{key} << kKeyShift | uint32_t(list.faces[i]);
  }

  // A stable radix sort on the key, a digit at a time from the lowest: faces
  // of equal depth keep their order in the list, as a stable sort leaves them.
  // The list is taken as kStreams consecutive parts, each counted and moved
  // with its own counters, side by side: neighbouring faces often share a
  // digit, and one counter for all would make every step wait for the last.
  // A part's counts hold for the list as it is before each pass, so every
  // pass counts afresh.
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

// A radix sort on the key's bytes that differ; short runs by comparison.
void sort_keyed_faces(KeyedFace* entries, KeyedFace* spare, int32_t n, int32_t* out) {
  constexpr int32_t kSmallBucket = 64;
  if (n <= kSmallBucket) {
    std::sort(entries, entries + n);
    for (int32_t i = 0; i < n; ++i) out[i] = int32_t(uint32_t(entries[i]));
    return;
  }
  uint32_t counts[kDigits][kDigitValues] = {};
  for (int32_t i = 0; i < n; ++i) {
    for (int d = 0; d < kDigits; ++d)
      ++counts[d][uint32_t(entries[i] >> (kKeyShift + d * kDigitBits)) & (kDigitValues - 1)];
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
      for (int32_t i = 0; i < n; ++i)
        out[counts[d][uint32_t(from[i] >> shift) & (kDigitValues - 1)]++] = int32_t(uint32_t(from[i]));
      return;
    }
    for (int32_t i = 0; i < n; ++i) to[counts[d][uint32_t(from[i] >> shift) & (kDigitValues - 1)]++] = from[i];
    std::swap(from, to);
  }
  for (int32_t i = 0; i < n; ++i) out[i] = int32_t(uint32_t(from[i]));  // one key throughout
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
