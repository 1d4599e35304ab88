// SPDX-License-Identifier: MIT
#pragma once
// Sharp scaling of a small picture to any size: enlarge it by whole numbers
// with nearest-neighbour sampling first, then smooth-scale only what is left,
// so pixel edges stay crisp and only a thin seam between pixels is blended.

namespace picture {

// The whole-number factor for one axis going from `source` to `target`
// pixels: the smallest one that reaches the target, so the smooth step only
// ever shrinks, and by less than one whole step; at least 1, and at most
// `limit` / `source` so the enlarged picture fits a texture `limit` wide.
// Precondition: source > 0.
int integer_prescale(int source, int target, int limit);

}  // namespace picture
