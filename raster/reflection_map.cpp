#include "raster/reflection_map.h"

namespace raster {

uint8_t ReflectionMap[kReflectionMapSize];

void build_reflection_map() {}

}  // namespace raster
