// SPDX-License-Identifier: MIT
#pragma once
// Where the PC's picture goes on a host surface: a CRT showed the 320 x 200
// graphics screen filling a 4:3 tube, each pixel 1.2 times as tall as wide.

namespace picture {

struct PictureRect {
  int x, y;           // top-left corner on the surface
  int width, height;  // 0 x 0 when the surface is empty
};

// The largest 4:3 rectangle, in square surface units, that fits in
// `width` x `height`, centred (any odd leftover goes right and below).
PictureRect fit_picture(int width, int height);

}  // namespace picture
