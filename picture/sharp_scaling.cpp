// SPDX-License-Identifier: MIT
#include "picture/sharp_scaling.h"

#include <algorithm>

namespace picture {

// Picks one axis's whole-number enlargement: 320 to 800 gives 799 / 320 + 1 = 3.
int integer_prescale(int source, int target, int limit) {
  const int reaching = target <= source ? 1 : (target - 1) / source + 1;  // ceil(target / source)
  return std::max(1, std::min(reaching, limit / source));
}

}  // namespace picture
