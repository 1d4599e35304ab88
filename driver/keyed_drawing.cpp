// SPDX-License-Identifier: MIT
#include "driver/keyed_drawing.h"

#include <algorithm>
#include <cstdlib>

#include "display/frame_buffer.h"
#include "driver/depth_sort.h"
#include "jobs/jobs.h"
#include "raster/face_rasterizer.h"
#include "raster/keyed_picture.h"
#include "raster/raster_corner.h"

namespace driver {

namespace {

// The merge takes the screen in this many runs of rows per worker, so that
// runs finishing early leave work for the others.
constexpr int kMergeRunsPerWorker = 4;

// The working space, set aside once: a keyed picture per worker, all keys 0
// between frames, and the corners of every vertex.
struct KeyedSpace {
  raster::KeyedPicture* pictures = nullptr;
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
  std::free(released.corners);
  released = KeyedSpace{};
}

// Phase 1: the corners of vertices first ... last - 1, each once a frame.
void convert_vertex_corners(const mesh::Mesh& mesh, int32_t first, int32_t last) {
  raster::convert_corners(mesh.vertices + first, last - first, space.corners + first);
}

// Phase 2: faces first ... last - 1 that face the eye (nz not <= 0, as
// select_visible_faces keeps them), in index order, into `picture`.
void draw_run(const mesh::Mesh& mesh, int32_t first, int32_t last, const raster::KeyedPicture& picture) {
  const raster::RasterCorner* corners = space.corners;
  for (int32_t i = first; i < last; ++i) {
    const mesh::Face& face = mesh.faces[i];
    if (face.nz <= 0.0f) continue;
    const KeyedFace key = KeyedFace{far_to_near_key(face.depth)} << kKeyShift | uint32_t(i);
    raster::draw_face_keyed(face, corners, picture, key);
  }
}

// Phase 3: pixels first ... last - 1 of the FrameBuffer from the pictures of
// `workers` workers, each the colour of the largest key there (left as it is
// where every key is 0), and those keys back to 0.
void merge_pixels(int workers, int32_t first, int32_t last) {
  const raster::KeyedPicture* pictures = space.pictures;
  for (int32_t i = first; i < last; ++i) {
    uint64_t largest = 0;
    uint8_t colour = display::FrameBuffer[i];
    for (int w = 0; w < workers; ++w) {
      const uint64_t key = pictures[w].keys[i];
      if (key > largest) {
        largest = key;
        colour = pictures[w].colours[i];
      }
      pictures[w].keys[i] = 0;
    }
    display::FrameBuffer[i] = colour;
  }
}

}  // namespace

bool reserve_keyed_space(int32_t vertex_count, int workers) {
  if (vertex_count <= space.vertices && workers <= space.workers) return true;
  KeyedSpace grown;
  grown.vertices = std::max(vertex_count, space.vertices);
  const int wanted = std::max(workers, space.workers);
  grown.corners = static_cast<raster::RasterCorner*>(
      std::malloc(size_t(grown.vertices) * sizeof(raster::RasterCorner) + 1));
  grown.pictures = static_cast<raster::KeyedPicture*>(std::calloc(size_t(wanted), sizeof(raster::KeyedPicture)));
  bool complete = grown.corners != nullptr && grown.pictures != nullptr;
  if (grown.pictures != nullptr) grown.workers = wanted;
  for (int w = 0; complete && w < wanted; ++w) {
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
  auto corners = [&](int part) {
    convert_vertex_corners(mesh, jobs::part_start(mesh.vertex_count, part, workers),
                           jobs::part_start(mesh.vertex_count, part + 1, workers));
  };
  jobs::run_jobs(workers, workers, corners);
  auto draw = [&](int part) {
    draw_run(mesh, jobs::part_start(mesh.face_count, part, workers),
             jobs::part_start(mesh.face_count, part + 1, workers), space.pictures[part]);
  };
  jobs::run_jobs(workers, workers, draw);
  const int runs = workers * kMergeRunsPerWorker;
  auto merge = [&](int run) {
    merge_pixels(workers, jobs::part_start(raster::kKeyedPixels, run, runs),
                 jobs::part_start(raster::kKeyedPixels, run + 1, runs));
  };
  jobs::run_jobs(runs, workers, merge);
}

}  // namespace driver
