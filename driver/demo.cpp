#include "driver/demo.h"

#include <cstdlib>

#include "display/palette.h"
#include "display/vga_display.h"
#include "driver/face_order.h"
#include "driver/settings.h"
#include "geometry/transform.h"
#include "mesh/mesh_reader.h"
#include "raster/face_rasterizer.h"
#include "raster/reflection_map.h"

namespace driver {

void run_demo() { run_demo(kMeshFileName); }

void run_demo(const char* mesh_file_name) {
  mesh::load_mesh(mesh::the_mesh, mesh_file_name);
  display::save_palette();
  display::set_video_mode(pc::kGraphicsMode);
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
    draw_in_order(VisibleFaceList);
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
