#include "driver/demo.h"

#include <cmath>
#include <cstdlib>

#include "display/palette.h"
#include "display/vga_display.h"
#include "driver/settings.h"
#include "geometry/transform.h"
#include "mesh/mesh_reader.h"
#include "raster/face_rasterizer.h"
#include "raster/reflection_map.h"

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
  for (int32_t i = 0; i < mesh.face_count; ++i) {
    // Faces with nz <= 0 (either zero) face away; a NaN nz is kept.
    if (!(mesh.faces[i].nz <= 0.0f)) list.faces[list.count++] = i;
  }
}

void sort_far_to_near(FaceList& list) {
  if (list.count > 1) std::qsort(list.faces, list.count, sizeof(int32_t), compare_face_depth);
}

void run_demo() {
  mesh::load_mesh(mesh::the_mesh, kMeshFileName);
  display::save_palette();
  display::set_video_mode(display::kGraphicsMode);
  display::setup_palette();
  raster::build_reflection_map();
  // A failed allocation leaves a null list, which selects nothing.
  VisibleFaceList.faces = mesh::the_mesh.face_count > 0
      ? static_cast<int32_t*>(std::malloc(sizeof(int32_t) * mesh::the_mesh.face_count))
      : nullptr;
  VisibleFaceList.count = 0;

  while (!display::key_pressed()) {
    geometry::transform_mesh(mesh::the_mesh, kAngleA, kAngleB, kAngleC, kEyeDistance,
                             kProjectionScale);
    select_visible_faces(mesh::the_mesh, VisibleFaceList);
    sort_far_to_near(VisibleFaceList);
    for (int32_t i = 0; i < VisibleFaceList.count; ++i) raster::draw_face(VisibleFaceList.faces[i]);
    display::present_frame();
    display::wait_vertical_retrace();
  }

  display::set_video_mode(display::kTextMode);
  display::restore_palette();
  std::free(VisibleFaceList.faces);
  VisibleFaceList = FaceList{};
  mesh::release_mesh(mesh::the_mesh);  // the vertex array, then the face array
}

}  // namespace driver
