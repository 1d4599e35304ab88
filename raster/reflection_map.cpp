// SPDX-License-Identifier: MIT
#include "raster/reflection_map.h"

#include <cmath>

#include "raster/settings.h"

namespace raster {

uint8_t ReflectionMap[kReflectionMapSize];

void build_reflection_map() {
  // k and l are twice the offset from the centre, in even steps from -256.
  for (int k = -256; k < 256; k += 2) {
    const int row = (k + 256) / 2;
    for (int l = -256; l < 256; l += 2) {
      const int column = (l + 256) / 2;
      const double distance = std::sqrt(double(k * k + l * l));
      const int value = int(kHighlightPeak - distance);  // truncated toward zero
      // Out-of-range values leave 0 (the table starts zeroed; writing it keeps a rebuild identical).
      ReflectionMap[row * kMapSide + column] = (value >= 0 && value <= 255) ? uint8_t(value) : 0;
    }
  }
  // The formula gives 256 at the centre, one more than a byte holds.
  ReflectionMap[kHighlightCentre * kMapSide + kHighlightCentre] = kHighlightCentreValue;
}

}  // namespace raster
