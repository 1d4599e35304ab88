// SPDX-License-Identifier: MIT
#include "picture/picture_fit.h"

#include <algorithm>
#include <cstdint>

namespace picture {

PictureRect fit_picture(int width, int height) {
  if (width <= 0 || height <= 0) return {0, 0, 0, 0};
  // In 64 bits: width * 3 must not overflow for any int surface.
  const int64_t w = width, h = height;
  int64_t fit_w, fit_h;
  if (w * 3 <= h * 4) {  // width decides
    fit_w = w;
    fit_h = (w * 3 + 2) / 4;  // rounded to nearest
  } else {                    // height decides
    fit_h = h;
    fit_w = (h * 4 + 1) / 3;
  }
  fit_w = std::min(fit_w, w);
  fit_h = std::min(fit_h, h);
  return {static_cast<int>((w - fit_w) / 2), static_cast<int>((h - fit_h) / 2), static_cast<int>(fit_w),
          static_cast<int>(fit_h)};
}

}  // namespace picture
