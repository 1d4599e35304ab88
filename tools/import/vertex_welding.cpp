// SPDX-License-Identifier: MIT
#include "tools/import/vertex_welding.h"

#include <cstring>

namespace import {
namespace {

using mesh_writer::Vec3;

// Comparing bits instead of values lets a NaN match itself, so it still finds its own entry.
uint64_t bits_of(double value) {
  value += 0.0;  // -0 is +0
  uint64_t bits;
  std::memcpy(&bits, &value, sizeof bits);
  return bits;
}

// The result depends on the order of the values, so swapped coordinates hash apart; the last shift
// brings high bits down to where the table's mask looks.
uint64_t mix(uint64_t h, uint64_t value) {
  h ^= value + 0x9E3779B97F4A7C15ull + (h << 6) + (h >> 2);
  h *= 0xBF58476D1CE4E5B9ull;
  return h ^ (h >> 31);
}

// An open-addressing table of vertex numbers, sized for `count` entries.
class VertexTable {
 public:
  // The capacity is a power of two for the mask in find_or_add, and at least twice `count`: 9
  // entries get 32 slots. The table never grows, so adding more than `count` could fill it and
  // leave the probe without an end.
  explicit VertexTable(size_t count) {
    size_t capacity = 16;
    while (capacity < 2 * count) capacity *= 2;
    slots_.assign(capacity, kEmpty);
  }
  // The vertex already stored with a key `same` finds equal to vertex i's,
  // or i itself, stored now.
  template <typename Same>
  uint32_t find_or_add(uint32_t i, uint64_t hash, Same same) {
    for (size_t s = hash & (slots_.size() - 1);; s = (s + 1) & (slots_.size() - 1)) {
      if (slots_[s] == kEmpty) {
        slots_[s] = i;
        return i;
      }
      // Different keys can meet in one run of slots, so each occupied slot is compared in full.
      if (same(slots_[s])) return slots_[s];
    }
  }

 private:
  static constexpr uint32_t kEmpty = UINT32_MAX;
  std::vector<uint32_t> slots_;
};

}  // namespace

std::vector<uint32_t> weld_positions(const std::vector<Vec3>& positions) {
  const size_t n = positions.size();
  VertexTable table(n);
  std::vector<uint32_t> id(n);
  uint32_t next = 0;
  for (size_t i = 0; i < n; ++i) {
    const Vec3& p = positions[i];
    const uint64_t x = bits_of(p.x), y = bits_of(p.y), z = bits_of(p.z);
    const uint32_t first = table.find_or_add(uint32_t(i), mix(mix(mix(0, x), y), z), [&](uint32_t j) {
      const Vec3& q = positions[j];
      return bits_of(q.x) == x && bits_of(q.y) == y && bits_of(q.z) == z;
    });
    // `first` is never later than i, so its number is already set: positions A, B, A give 0, 1, 0.
    id[i] = first == i ? next++ : id[first];
  }
  return id;
}

void join_identical_vertices(mesh_writer::TriangleMesh& mesh, const std::vector<uint32_t>& position_ids) {
  const size_t n = mesh.positions.size();
  VertexTable table(n);
  std::vector<int32_t> joined(n);
  mesh_writer::TriangleMesh out;
  for (size_t i = 0; i < n; ++i) {
    const Vec3& nv = mesh.normals[i];
    const uint64_t x = bits_of(nv.x), y = bits_of(nv.y), z = bits_of(nv.z);
    // Starting the hash from the position number stands in for the coordinates. The lambda reads
    // mesh.normals, so `mesh` must stay intact until this loop ends.
    const uint32_t first = table.find_or_add(uint32_t(i), mix(mix(mix(position_ids[i], x), y), z), [&](uint32_t j) {
      const Vec3& m = mesh.normals[j];
      return position_ids[j] == position_ids[i] && bits_of(m.x) == x && bits_of(m.y) == y && bits_of(m.z) == z;
    });
    if (first == i) {
      joined[i] = int32_t(out.positions.size());
      out.positions.push_back(mesh.positions[i]);
      out.normals.push_back(nv);
    } else {
      joined[i] = joined[first];
    }
  }
  out.faces = std::move(mesh.faces);
  // Only the corner numbers change; the faces keep their count and order.
  for (auto& face : out.faces) {
    for (int32_t& corner : face) corner = joined[size_t(corner)];
  }
  mesh = std::move(out);
}

}  // namespace import
