#include "geometry/transform.h"

namespace geometry {

void transform_mesh(mesh::Mesh& mesh, float angle_a, float angle_b, float angle_c,
                    float distance, float scale) {
  (void)mesh; (void)angle_a; (void)angle_b; (void)angle_c; (void)distance; (void)scale;
}

}  // namespace geometry
