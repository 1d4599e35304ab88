#include "raster/face_rasterizer.h"

#include "raster/span_table.h"

namespace raster {

SpanEntry SpanTable[kScreenHeight];

void draw_face(int face_index) { (void)face_index; }

void trace_edge(int vertex_a, int vertex_b) { (void)vertex_a; (void)vertex_b; }

}  // namespace raster
