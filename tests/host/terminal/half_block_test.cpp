// SPDX-License-Identifier: MIT
#include <gtest/gtest.h>

#include <array>
#include <string>

#include "host/terminal/half_block_output.h"
#include "host/terminal/half_block_picture.h"

namespace {

using host::CellGrid;
using host::HalfBlockCell;
using host::Rgb;

// A mode 13h screen and its palette, filled by the test.
struct Screen {
  std::array<uint8_t, 320 * 200> pixels{};
  std::array<uint8_t, 768> palette{};
  machine::ScreenImage image() const { return {0x13, pixels.data(), palette.data()}; }
  void colour(int index, uint8_t r, uint8_t g, uint8_t b) {
    palette[3 * index] = r;
    palette[3 * index + 1] = g;
    palette[3 * index + 2] = b;
  }
  void fill(int x0, int y0, int x1, int y1, uint8_t index) {
    for (int y = y0; y < y1; ++y)
      for (int x = x0; x < x1; ++x) pixels[y * 320 + x] = index;
  }
};

constexpr Rgb kBlack{0, 0, 0};
constexpr Rgb kWhite{255, 255, 255};
constexpr Rgb kBlue{0, 0, 255};

TEST(HalfBlockSampler, EachDotAveragesTheScreenPixelsUnderIt) {
  Screen screen;
  screen.colour(1, 63, 63, 63);
  screen.colour(2, 0, 0, 63);
  screen.fill(0, 0, 160, 100, 1);      // top-left quarter white
  screen.fill(160, 100, 320, 200, 2);  // bottom-right quarter blue
  screen.fill(80, 100, 160, 200, 1);   // a white column: half of dot (0, 1)

  host::HalfBlockSampler sampler;
  sampler.resize(2, 2);  // one row of two cells
  CellGrid grid;
  sampler.sample(screen.image(), grid);
  ASSERT_EQ(grid.columns, 2);
  ASSERT_EQ(grid.rows, 1);
  EXPECT_EQ(grid.cells[0].top, kWhite);
  EXPECT_EQ(grid.cells[0].bottom, (Rgb{128, 128, 128}));  // half white, half black, rounded
  EXPECT_EQ(grid.cells[1].top, kBlack);
  EXPECT_EQ(grid.cells[1].bottom, kBlue);
}

TEST(HalfBlockSampler, OddHeightLeavesTheLastBottomDotsBlackAndEnlargingRepeatsPixels) {
  Screen screen;
  screen.colour(1, 63, 63, 63);
  screen.fill(0, 0, 320, 200, 1);
  host::HalfBlockSampler sampler;
  sampler.resize(3, 3);
  CellGrid grid;
  sampler.sample(screen.image(), grid);
  ASSERT_EQ(grid.rows, 2);
  EXPECT_EQ(grid.cells[3].top, kWhite);
  EXPECT_EQ(grid.cells[3].bottom, kBlack);

  screen.pixels[0] = 0;  // one black pixel at the top-left
  sampler.resize(640, 400);
  sampler.sample(screen.image(), grid);
  // Two dots each way a pixel: the black pixel is the whole first cell and
  // the one beside it; the next row of cells is screen row 1, white.
  EXPECT_EQ(grid.cells[0], (HalfBlockCell{kBlack, kBlack}));
  EXPECT_EQ(grid.cells[1], (HalfBlockCell{kBlack, kBlack}));
  EXPECT_EQ(grid.cells[2], (HalfBlockCell{kWhite, kWhite}));
  EXPECT_EQ(grid.cells[640], (HalfBlockCell{kWhite, kWhite}));
}

CellGrid grid_of(int columns, int rows, HalfBlockCell cell) {
  CellGrid grid;
  grid.columns = columns;
  grid.rows = rows;
  grid.cells.assign(columns * rows, cell);
  return grid;
}

TEST(HalfBlockOutput, FullDrawSetsColoursOnlyWhenTheyChange) {
  const HalfBlockCell split{kWhite, kBlue};
  CellGrid next = grid_of(3, 2, split);
  next.cells[5] = {kBlue, kBlue};  // both dots alike: a space on blue
  std::string out;
  host::append_cell_changes(nullptr, next, 4, 10, out);
  EXPECT_EQ(out,
            "\x1b[5;11H\x1b[38;2;255;255;255;48;2;0;0;255m\xE2\x96\x80\xE2\x96\x80\xE2\x96\x80"
            "\x1b[6;11H\xE2\x96\x80\xE2\x96\x80 ");
}

TEST(HalfBlockOutput, OnlyChangedCellsAreWrittenWithFewestMovesAndColours) {
  const CellGrid shown = grid_of(4, 2, {kBlack, kBlack});
  CellGrid next = shown;
  std::string out;
  host::append_cell_changes(&shown, next, 0, 0, out);
  EXPECT_EQ(out, "");  // nothing changed, nothing written

  next.cells[1] = {kWhite, kBlack};
  next.cells[2] = {kWhite, kBlack};
  next.cells[4] = {kBlue, kBlue};
  next.cells[6] = {kBlack, kWhite};  // a lower half block needs no new colour
  next.cells[7] = {kBlue, kWhite};   // and then one new colour
  host::append_cell_changes(&shown, next, 0, 0, out);
  EXPECT_EQ(out,
            "\x1b[1;2H\x1b[38;2;255;255;255;48;2;0;0;0m\xE2\x96\x80\xE2\x96\x80"  // neighbours: no move
            "\x1b[2;1H\x1b[48;2;0;0;255m "                                        // next row: to the cell
            "\x1b[C\x1b[48;2;0;0;0m\xE2\x96\x84"                                  // along the row: forward
            "\x1b[48;2;0;0;255m\xE2\x96\x84");
}

TEST(HalfBlockOutput, The256ColourPaletteSendsEntries) {
  CellGrid next = grid_of(2, 1, {kWhite, kBlue});
  next.cells[1] = {Rgb{8, 8, 8}, Rgb{95, 135, 175}};
  std::string out;
  host::append_cell_changes(nullptr, next, 0, 0, out, host::TerminalColours::k256);
  EXPECT_EQ(out, "\x1b[1;1H\x1b[38;5;231;48;5;21m\xE2\x96\x80\x1b[38;5;232;48;5;67m\xE2\x96\x80");
}

// 8 and 16 colours: 30-37 and 40-47, the bright forms 90-97 and 100-107,
// each colour first snapped to the nearest the terminal has.
TEST(HalfBlockOutput, BasicColoursSendTheirNumbers) {
  struct Case {
    host::TerminalColours colours;
    const char* out;
  };
  const Case cases[] = {
      {host::TerminalColours::k8, "\x1b[1;1H\x1b[37;44m\xE2\x96\x80\x1b[30;45m\xE2\x96\x80"},
      {host::TerminalColours::k16, "\x1b[1;1H\x1b[97;44m\xE2\x96\x80\x1b[30;104m\xE2\x96\x80"},
  };
  for (const Case& c : cases) {
    CellGrid next = grid_of(2, 1, {kWhite, Rgb{0, 0, 200}});
    next.cells[1] = {Rgb{10, 10, 10}, Rgb{120, 100, 255}};
    host::snap_to_palette(next, c.colours);
    std::string out;
    host::append_cell_changes(nullptr, next, 0, 0, out, c.colours);
    EXPECT_EQ(out, c.out);
  }
}

TEST(HalfBlockOutput, SnapsEachColourToTheNearestPaletteEntry) {
  struct Case {
    Rgb colour;
    int entry;
  };
  const Case cases[] = {
      {{0, 0, 0}, 16},        {{255, 255, 255}, 231}, {{0, 0, 255}, 21},      {{255, 0, 0}, 196},
      {{200, 0, 0}, 160},     {{0, 100, 0}, 22},      {{48, 0, 0}, 233},  // a dark grey is nearer
      {{128, 128, 128}, 244}, {{100, 100, 100}, 241}, {{238, 238, 238}, 255}, {{95, 135, 175}, 67},
  };
  for (const Case& c : cases) {
    EXPECT_EQ(host::nearest_palette_entry(c.colour), c.entry)
        << int{c.colour.red} << "," << int{c.colour.green} << "," << int{c.colour.blue};
    EXPECT_EQ(host::nearest_palette_entry(host::palette_entry_colour(c.entry)), c.entry);
  }
  CellGrid grid = grid_of(1, 1, {Rgb{130, 20, 250}, Rgb{9, 9, 9}});
  host::snap_to_palette(grid);
  EXPECT_EQ(grid.cells[0], (HalfBlockCell{Rgb{135, 0, 255}, Rgb{8, 8, 8}}));
}

}  // namespace
