#pragma once
// Scan conversion of one mesh face into the FrameBuffer, shaded from the
// ReflectionMap by the interpolated vertex normals.

namespace raster {

// Draws face `face_index` of mesh::the_mesh. 0 <= face_index < face_count.
void draw_face(int face_index);

// Walks the edge between two vertices of mesh::the_mesh into the SpanTable.
void trace_edge(int vertex_a, int vertex_b);

}  // namespace raster
