// SPDX-License-Identifier: MIT
#include "driver/demo.h"

#include <algorithm>
#include <cstdlib>

#include "display/frame_buffer.h"
#include "display/key_test.h"
#include "display/palette.h"
#include "display/vga_display.h"
#include "driver/band_drawing.h"
#include "driver/depth_sort.h"
#include "driver/face_order.h"
#include "driver/keyed_drawing.h"
#include "driver/memory_needs.h"
#include "driver/settings.h"
#include "geometry/transform.h"
#include "jobs/jobs.h"
#include "mesh/mesh_reader.h"
#include "raster/face_rasterizer.h"
#include "raster/reflection_map.h"

namespace driver {

void run_demo() { run_demo(kMeshFileName); }

void draw_frame(int workers) {
#if BLOB_KEYED_FRAME
  if (workers > 1 && mesh::the_mesh.face_count >= kKeyedFaces && keyed_space_for(mesh::the_mesh, workers)) {
    turn_and_draw_keyed(mesh::the_mesh, workers);
    return;
  }
#endif
  // The bands need the face spans of this frame's transform; one worker
  // draws the single-threaded frame, which needs none.
  geometry::transform_mesh(mesh::the_mesh, kAngleA, kAngleB, kAngleC, kEyeDistance, kProjectionScale, workers,
                           workers > 1 ? band_face_spans() : nullptr);
  order_visible_faces(mesh::the_mesh, VisibleFaceList, workers);
  const int bands = workers > 1 ? std::min(workers * kBandsPerWorker, display::kScreenHeight) : 1;
  draw_in_bands(VisibleFaceList, bands, workers);
}

int reserve_frame_space(const mesh::Mesh& mesh, int threads) {
  const int workers = std::clamp(mesh.face_count / kFacesPerWorker, 1, threads);
  if (workers == 1) return 1;
#if BLOB_KEYED_FRAME
  if (mesh.face_count >= kKeyedFaces) return reserve_keyed_space(mesh.vertex_count, workers) ? workers : 1;
#endif
  return reserve_order_space(mesh.face_count, workers) && reserve_band_space(mesh.face_count, workers) ? workers : 1;
}

void run_demo(const char* mesh_file_name) {
  mesh::load_mesh(mesh::the_mesh, mesh_file_name);
  display::save_palette();
  display::set_video_mode(pc::kGraphicsMode);
  display::setup_palette();
  raster::build_reflection_map();
  // A failed allocation leaves a null list, which selects nothing.
  VisibleFaceList.faces =
      mesh::the_mesh.face_count > 0
          ? static_cast<int32_t*>(std::malloc(visible_list_bytes(uint64_t(mesh::the_mesh.face_count))))
          : nullptr;
  VisibleFaceList.count = 0;
  reserve_sort_space(mesh::the_mesh.face_count);  // without it the sort works in place
  const int workers = reserve_frame_space(mesh::the_mesh, jobs::most_workers());

  while (!display::key_pressed()) {
    // Fewer, down to the single-threaded frame, while the jobs say so.
    draw_frame(std::min(workers, jobs::worker_count()));
    display::present_frame();
    display::wait_vertical_retrace();
  }

  display::set_video_mode(pc::kTextMode);
  display::restore_palette();
  std::free(VisibleFaceList.faces);
  VisibleFaceList = FaceList{};
  mesh::release_mesh(mesh::the_mesh);  // the vertex array, then the face array
}

}  // namespace driver
