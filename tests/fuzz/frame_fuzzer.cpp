// SPDX-License-Identifier: MIT
// Fuzzes a few frames of the demo on a mesh read from any bytes: transform,
// visible faces, painter's order and every visible face drawn, as the frame
// loop does them; and each frame drawn again in keyed pictures, which must
// give the same pixels.

#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <cstring>
#include <vector>

#include "display/frame_buffer.h"
#include "driver/depth_sort.h"
#include "driver/face_order.h"
#include "driver/keyed_drawing.h"
#include "driver/settings.h"
#include "geometry/transform.h"
#include "mesh/mesh.h"
#include "mesh/mesh_parser.h"
#include "raster/face_rasterizer.h"
#include "raster/reflection_map.h"
#include "tests/fuzz/mesh_invariants.h"

namespace {

constexpr int kFrames = 3;

// The keyed pictures' workers: runs of uneven length for small meshes.
constexpr int kKeyedWorkers = 3;

// The reflection map as built, to tell that drawing left it alone.
uint8_t built_map[raster::kReflectionMapSize];

void run_frame(driver::FaceList& list) {
  const mesh::Mesh& m = mesh::the_mesh;
  geometry::transform_mesh(mesh::the_mesh, driver::kAngleA, driver::kAngleB, driver::kAngleC, driver::kEyeDistance,
                           driver::kProjectionScale);
  driver::select_visible_faces(m, list);
  if (list.count < 0 || list.count > m.face_count) fuzz::fail("visible face count");
  driver::sort_far_to_near(list);
  for (int32_t i = 0; i < list.count; ++i) {
    const int32_t face = list.faces[i];
    if (face < 0 || face >= m.face_count) fuzz::fail("visible face index");
    if (i == 0) continue;
    const int order = driver::compare_face_depth(&list.faces[i - 1], &list.faces[i]);
    if (order > 0) fuzz::fail("faces not sorted far to near");
    if (order == 0 && list.faces[i - 1] >= face) fuzz::fail("equal depths out of list order");
  }
  for (int32_t i = 0; i < list.count; ++i) raster::draw_face(list.faces[i]);
  if (driver::keyed_space_for(m, kKeyedWorkers)) {
    static uint8_t painted[sizeof display::FrameBuffer];
    std::memcpy(painted, display::FrameBuffer, sizeof painted);
    std::memset(display::FrameBuffer, 0, sizeof display::FrameBuffer);
    driver::draw_keyed(m, kKeyedWorkers);
    if (std::memcmp(painted, display::FrameBuffer, sizeof painted) != 0) {
      fuzz::fail("keyed pictures differ from the painter's order");
    }
  }
  std::memset(display::FrameBuffer, 0, sizeof display::FrameBuffer);  // as present_frame does
}

}  // namespace

extern "C" int LLVMFuzzerInitialize(int*, char***) {
  if (std::freopen("/dev/null", "w", stdout) == nullptr) return 1;
  raster::build_reflection_map();
  std::memcpy(built_map, raster::ReflectionMap, sizeof built_map);
  return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  mesh::load_mesh_from_bytes(mesh::the_mesh, size > 0 ? data : nullptr, size);
  fuzz::check_mesh_invariants(mesh::the_mesh, size);
  std::vector<int32_t> storage(size_t(mesh::the_mesh.face_count));
  driver::FaceList list{storage.data(), 0};
  driver::reserve_sort_space(mesh::the_mesh.face_count);
  driver::reserve_keyed_space(mesh::the_mesh.vertex_count, kKeyedWorkers);  // without it, no keyed frame
  for (int frame = 0; frame < kFrames; ++frame) run_frame(list);
  if (std::memcmp(built_map, raster::ReflectionMap, sizeof built_map) != 0)
    fuzz::fail("reflection map changed while drawing");
  mesh::release_mesh(mesh::the_mesh);
  return 0;
}
