// SPDX-License-Identifier: MIT
#include "picture/sharp_painter.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <utility>
#include <vector>

namespace {

// Paints small pictures of palette indices into 32-bit targets and checks the pixels and the range
// of rows reported as written. After resize has set both sizes, paint looks the indices up in 256
// colours and writes through a byte pointer and a pitch. With its last argument true it paints
// everything; with false it rewrites just what changed since its previous call, so the same
// painter and target must be kept together.
constexpr int kWidth = 4, kHeight = 2;
// Index i is grey level i * 16 in every channel.
std::vector<uint32_t> greys() {
  std::vector<uint32_t> colours(256);
  // Index 9 gives 144, so 0x909090. Levels repeat after 16 indices, and the tests using them keep
  // to 0 to 15. The top byte stays 0, so no colour equals the 0xDEADBEEF filler.
  for (uint32_t i = 0; i < 256; ++i) colours[i] = (i * 16 & 0xFF) * 0x010101u;
  return colours;
}

// Rows lie end to end, so the pitch in bytes is 4 times the width. The filler makes pixels that
// paint did not write stand out.
struct Target {
  int width, height;
  std::vector<uint32_t> pixels;
  Target(int w, int h) : width(w), height(h), pixels(static_cast<size_t>(w) * h, 0xDEADBEEF) {}
  uint8_t* bytes() { return reinterpret_cast<uint8_t*>(pixels.data()); }
  int pitch() const { return width * 4; }
  uint32_t at(int x, int y) const { return pixels[y * width + x]; }
};

TEST(SharpPainter, AWholeNumberScaleIsNearestNeighbourExactly) {
  const uint8_t picture[kWidth * kHeight] = {1, 2, 3, 4, 5, 6, 7, 8};
  const std::vector<uint32_t> colours = greys();
  picture::SharpPainter painter;
  painter.resize(kWidth, kHeight, 12, 6);  // 3 x 3
  Target target(12, 6);
  const picture::SharpPainter::Rows rows = painter.paint(picture, colours.data(), target.bytes(), target.pitch(), true);
  EXPECT_EQ(rows.first, 0);
  EXPECT_EQ(rows.end, 6);
  for (int y = 0; y < 6; ++y) {
    // Target (7, 4), for example, comes from picture column 2, row 1, which holds index 7.
    for (int x = 0; x < 12; ++x) EXPECT_EQ(target.at(x, y), colours[picture[y / 3 * kWidth + x / 3]]) << x << "," << y;
  }
}

TEST(SharpPainter, OtherSizesBlendOnlyAcrossTheSeams) {
  // A chequerboard: side neighbours are 0 and 240, so a blend across a seam gives a grey in
  // between and can be counted.
  const uint8_t picture[kWidth * kHeight] = {0, 15, 0, 15, 15, 0, 15, 0};
  const std::vector<uint32_t> colours = greys();
  picture::SharpPainter painter;
  painter.resize(kWidth, kHeight, 10, 5);  // 2.5 x 2.5: enlarged by 3, then shrunk
  Target target(10, 5);
  painter.paint(picture, colours.data(), target.bytes(), target.pitch(), true);
  int pure = 0, blended = 0;
  for (uint32_t pixel : target.pixels) {
    ASSERT_NE(pixel, 0xDEADBEEF);
    const uint32_t grey = pixel & 0xFF;
    EXPECT_EQ(pixel, grey * 0x010101u);  // channels blend alike
    (grey == 0 || grey == 240 ? pure : blended) += 1;
  }
  EXPECT_GT(pure, blended);  // most pixels are one picture pixel's colour
  EXPECT_GT(blended, 0);
  EXPECT_EQ(target.at(0, 0), colours[0]);  // the corners are never blended
  EXPECT_EQ(target.at(9, 4), colours[0]);
}

TEST(SharpPainter, RewritesOnlyTheRowsOfChangedPictureRows) {
  // Picture and colours are later edited in place, at the same addresses, so the painter has to
  // notice changes by content.
  uint8_t picture[kWidth * kHeight] = {1, 2, 3, 4, 5, 6, 7, 8};
  std::vector<uint32_t> colours = greys();
  picture::SharpPainter painter;
  painter.resize(kWidth, kHeight, 8, 4);
  Target target(8, 4);
  painter.paint(picture, colours.data(), target.bytes(), target.pitch(), true);

  target.pixels.assign(target.pixels.size(), 0xDEADBEEF);  // what it leaves shows
  picture::SharpPainter::Rows rows = painter.paint(picture, colours.data(), target.bytes(), target.pitch(), false);
  EXPECT_EQ(rows.end - rows.first, 0) << "nothing changed, nothing written";
  for (uint32_t pixel : target.pixels) EXPECT_EQ(pixel, 0xDEADBEEF);

  picture[kWidth + 1] = 9;  // the bottom picture row
  rows = painter.paint(picture, colours.data(), target.bytes(), target.pitch(), false);
  // At 2 x 2 the bottom picture row covers target rows 2 and 3, and end is one past the last.
  EXPECT_EQ(rows.first, 2);
  EXPECT_EQ(rows.end, 4);
  EXPECT_EQ(target.at(0, 0), 0xDEADBEEF);
  EXPECT_EQ(target.at(2, 3), colours[9]);

  colours[1] = 0x123456;  // a palette change repaints everything
  rows = painter.paint(picture, colours.data(), target.bytes(), target.pitch(), false);
  EXPECT_EQ(rows.first, 0);
  EXPECT_EQ(rows.end, 4);
  EXPECT_EQ(target.at(0, 0), 0x123456u);
}

// Painting only what changed, frame after frame, ends with what painting the
// last picture whole gives, at sizes that enlarge, shrink and do both.
TEST(SharpPainter, PaintingChangesOnlyEndsAsPaintingWhole) {
  constexpr int kW = 32, kH = 20;
  std::vector<uint32_t> colours(256);
  // The odd multiplier keeps all 256 colours distinct when the product wraps at 32 bits, so a
  // wrong index shows.
  for (uint32_t i = 0; i < 256; ++i) colours[i] = i * 0x9E3779B1u;  // all channels in use
  std::vector<uint8_t> picture(kW * kH);
  // The fixed seed gives the same pictures in every run.
  uint32_t seed = 1;
  auto next = [&seed] { return seed = seed * 1664525u + 1013904223u; };
  for (const auto& [width, height] : {std::pair{96, 60}, std::pair{77, 43}, std::pair{20, 13}, std::pair{33, 71}}) {
    picture::SharpPainter incremental, whole;
    incremental.resize(kW, kH, width, height);
    whole.resize(kW, kH, width, height);
    Target a(width, height), b(width, height);
    for (uint8_t& p : picture) p = static_cast<uint8_t>(next());
    incremental.paint(picture.data(), colours.data(), a.bytes(), a.pitch(), true);
    for (int frame = 0; frame < 20; ++frame) {
      const int row = static_cast<int>(next() % kH);
      for (int x = 0; x < kW; x += 1 + static_cast<int>(next() % 5))
        picture[row * kW + x] = static_cast<uint8_t>(next());
      incremental.paint(picture.data(), colours.data(), a.bytes(), a.pitch(), false);
    }
    whole.paint(picture.data(), colours.data(), b.bytes(), b.pitch(), true);
    // The second painter saw just the last picture, so a row left stale, or blended with an old
    // neighbour, would differ here.
    EXPECT_EQ(a.pixels, b.pixels) << width << " x " << height;
  }
}

}  // namespace
