// SPDX-License-Identifier: MIT
#include "driver/keyed_drawing.h"

#include <algorithm>
#include <cstdlib>

#include "display/frame_buffer.h"
#include "driver/depth_sort.h"
#include "driver/settings.h"
#include "geometry/face_facing.h"
#include "geometry/transform.h"
#include "jobs/jobs.h"
#include "raster/face_rasterizer.h"
#include "raster/keyed_picture.h"
#include "raster/raster_corner.h"

namespace driver {

namespace {

constexpr int kWidth = display::kScreenWidth;
constexpr int kHeight = display::kScreenHeight;

// The merge takes the screen in this many runs of rows per worker, so that
// runs finishing early leave work for the others.
constexpr int kMergeRunsPerWorker = 4;

// The part of the screen a picture's faces may have written this frame: rows
// top ... bottom, columns left ... right (none when top > bottom).
struct Bounds {
  int top = kHeight, bottom = -1, left = kWidth, right = -1;
};

// The working space, set aside once: a keyed picture per worker, all keys 0
// between frames, the part of each that its faces reached, and the corners
// of every vertex.
struct KeyedSpace {
  raster::KeyedPicture* pictures = nullptr;
  Bounds* bounds = nullptr;
  raster::RasterCorner* corners = nullptr;
  int32_t vertices = 0;
  int workers = 0;
};
KeyedSpace space;

void release(KeyedSpace& released) {
  for (int w = 0; w < released.workers && released.pictures != nullptr; ++w) {
    std::free(released.pictures[w].colours);
    std::free(released.pictures[w].keys);
  }
  std::free(released.pictures);
  std::free(released.bounds);
  std::free(released.corners);
  released = KeyedSpace{};
}

// Phase 1: vertices first ... last - 1 turned and projected as
// transform_mesh turns them, and their corners worked out, each once a frame.
void turn_vertex_run(mesh::Mesh& mesh, int32_t first, int32_t last) {
  mesh::Mesh run{last - first, 0, mesh.vertices + first, nullptr};
  geometry::transform_mesh(run, kAngleA, kAngleB, kAngleC, kEyeDistance, kProjectionScale);
  raster::convert_corners(run.vertices, run.vertex_count, space.corners + first);
}

// The same without the turn, for a mesh turned already.
void convert_vertex_run(const mesh::Mesh& mesh, int32_t first, int32_t last) {
  raster::convert_corners(mesh.vertices + first, last - first, space.corners + first);
}

// A face's nz and depth: from the face record, or worked out from its
// vertices where the transform did not store them.
struct StoredFacing {
  geometry::FaceFacing operator()(const mesh::Mesh&, const mesh::Face& face) const { return {face.nz, face.depth}; }
};
struct WorkedOutFacing {
  geometry::FaceFacing operator()(const mesh::Mesh& mesh, const mesh::Face& face) const {
    return geometry::face_facing(mesh.vertices[face.a], mesh.vertices[face.b], mesh.vertices[face.c]);
  }
};

// Widens `bounds` to the face's corners (a face draws within its corners'
// rows and columns; one whose corners are not all drawable draws nothing).
void widen(Bounds& bounds, const raster::RasterCorner& a, const raster::RasterCorner& b,
           const raster::RasterCorner& c) {
  if (!(a.flags & b.flags & c.flags & raster::kCornerDrawable)) return;
  bounds.top = std::min(bounds.top, std::max(std::min({a.y, b.y, c.y}), 0));
  bounds.bottom = std::max(bounds.bottom, std::min(std::max({a.y, b.y, c.y}), kHeight - 1));
  bounds.left = std::min(bounds.left, std::max(std::min({a.x, b.x, c.x}), 0));
  bounds.right = std::max(bounds.right, std::min(std::max({a.x, b.x, c.x}), kWidth - 1));
}

// Phase 2: faces first ... last - 1 that face the eye (nz not <= 0, as
// select_visible_faces keeps them), in index order, into `picture`, and the
// part of the screen they reached into `bounds`.
template <class Facing>
void draw_face_run(const mesh::Mesh& mesh, int32_t first, int32_t last, const raster::KeyedPicture& picture,
                   Bounds& bounds, Facing facing) {
  const raster::RasterCorner* corners = space.corners;
  Bounds reached;
  for (int32_t i = first; i < last; ++i) {
    const mesh::Face& face = mesh.faces[i];
    const geometry::FaceFacing seen = facing(mesh, face);
    if (seen.nz <= 0.0f) continue;
    const KeyedFace key = KeyedFace{far_to_near_key(seen.depth)} << kKeyShift | uint32_t(i);
    raster::draw_face_keyed(face, corners, picture, key);
    widen(reached, corners[face.a], corners[face.b], corners[face.c]);
  }
  bounds = reached;
}

// Phase 3: rows first_row ... last_row - 1 of the FrameBuffer from the
// pictures of `workers` workers, each pixel the colour of the largest key
// there (left as it is where every key is 0), and those keys back to 0.
// Only the part each picture's faces reached is read.
void merge_rows(int workers, int first_row, int last_row) {
  for (int row = first_row; row < last_row; ++row) {
    uint64_t largest[kWidth];
    uint8_t* const out = display::FrameBuffer + row * kWidth;
    int left = kWidth, right = -1;
    for (int w = 0; w < workers; ++w) {
      const Bounds& b = space.bounds[w];
      if (row < b.top || row > b.bottom) continue;
      if (b.left < left || b.right > right) {
        // The union grows: its new columns start with no key.
        const int new_left = std::min(left, b.left), new_right = std::max(right, b.right);
        for (int x = new_left; x <= new_right; ++x) {
          if (x < left || x > right) largest[x] = 0;
        }
        left = new_left, right = new_right;
      }
      uint64_t* const keys = space.pictures[w].keys + row * kWidth;
      const uint8_t* const colours = space.pictures[w].colours + row * kWidth;
      for (int x = b.left; x <= b.right; ++x) {
        const uint64_t key = keys[x];
        if (key > largest[x]) {
          largest[x] = key;
          out[x] = colours[x];
        }
        keys[x] = 0;
      }
    }
  }
}

// The three phases on `workers` workers, each a call to the jobs: the
// vertices' runs (turn_vertex_run or convert_vertex_run), the faces' runs
// into the workers' pictures, the merge.
template <class VertexRun, class Facing>
void draw_in_keyed_pictures(const mesh::Mesh& mesh, int workers, VertexRun vertex_run, Facing facing) {
  auto vertices = [&](int part) {
    vertex_run(jobs::part_start(mesh.vertex_count, part, workers),
               jobs::part_start(mesh.vertex_count, part + 1, workers));
  };
  jobs::run_jobs(workers, workers, vertices);
  auto faces = [&](int part) {
    draw_face_run(mesh, jobs::part_start(mesh.face_count, part, workers),
                  jobs::part_start(mesh.face_count, part + 1, workers), space.pictures[part], space.bounds[part],
                  facing);
  };
  jobs::run_jobs(workers, workers, faces);
  const int runs = std::min(workers * kMergeRunsPerWorker, kHeight);
  auto merge = [&](int run) {
    merge_rows(workers, jobs::part_start(kHeight, run, runs), jobs::part_start(kHeight, run + 1, runs));
  };
  jobs::run_jobs(runs, workers, merge);
}

}  // namespace

bool reserve_keyed_space(int32_t vertex_count, int workers) {
  if (vertex_count <= space.vertices && workers <= space.workers) return true;
  KeyedSpace grown;
  grown.vertices = std::max(vertex_count, space.vertices);
  const int wanted = std::max(workers, space.workers);
  grown.corners =
      static_cast<raster::RasterCorner*>(std::malloc(size_t(grown.vertices) * sizeof(raster::RasterCorner) + 1));
  grown.bounds = static_cast<Bounds*>(std::malloc(size_t(wanted) * sizeof(Bounds)));
  grown.pictures = static_cast<raster::KeyedPicture*>(std::calloc(size_t(wanted), sizeof(raster::KeyedPicture)));
  bool complete = grown.corners != nullptr && grown.bounds != nullptr && grown.pictures != nullptr;
  if (grown.pictures != nullptr) grown.workers = wanted;
  for (int w = 0; complete && w < wanted; ++w) {
    grown.bounds[w] = Bounds{};
    grown.pictures[w].colours = static_cast<uint8_t*>(std::malloc(raster::kKeyedPixels));
    grown.pictures[w].keys = static_cast<uint64_t*>(std::calloc(raster::kKeyedPixels, sizeof(uint64_t)));
    complete = grown.pictures[w].colours != nullptr && grown.pictures[w].keys != nullptr;
  }
  if (!complete) {
    release(grown);
    return false;
  }
  release(space);
  space = grown;
  return true;
}

bool keyed_space_for(const mesh::Mesh& mesh, int workers) {
  return workers <= space.workers && mesh.vertex_count <= space.vertices;
}

void draw_keyed(const mesh::Mesh& mesh, int workers) {
  draw_in_keyed_pictures(
      mesh, workers, [&](int32_t first, int32_t last) { convert_vertex_run(mesh, first, last); }, StoredFacing{});
}

void turn_and_draw_keyed(mesh::Mesh& mesh, int workers) {
  draw_in_keyed_pictures(
      mesh, workers, [&](int32_t first, int32_t last) { turn_vertex_run(mesh, first, last); }, WorkedOutFacing{});
}

}  // namespace driver
