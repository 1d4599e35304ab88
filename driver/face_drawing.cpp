#include "driver/face_drawing.h"

#include "raster/face_rasterizer.h"

namespace driver {

void draw_in_order(const FaceList& list) { draw_prefetching(list.faces, list.count, raster::draw_face); }

}  // namespace driver
