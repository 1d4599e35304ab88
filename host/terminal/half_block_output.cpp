// SPDX-License-Identifier: MIT
#include "host/terminal/half_block_output.h"

#include <charconv>
#include <optional>

namespace host {
namespace {

constexpr char kUpperHalfBlock[] = "\xE2\x96\x80";  // U+2580, in UTF-8
constexpr char kLowerHalfBlock[] = "\xE2\x96\x84";  // U+2584

void append_number(std::string& out, int value) {
  // Room for the longest int, -2147483648, at 11 characters, so the ignored error cannot occur.
  char digits[12];
  auto [end, error] = std::to_chars(digits, digits + sizeof digits, value);
  (void)error;
  out.append(digits, end);
}

// The colours this call has set so far; unknown until it sets them.
struct Pen {
  TerminalColours depth;
  std::optional<Rgb> foreground, background;

  // How many of the two colours would have to be set.
  int changes(const std::optional<Rgb>& front, const std::optional<Rgb>& back) const {
    // A colour that is not given costs nothing; one not yet set by this call always counts, as an
    // empty optional differs from every colour.
    return (front && front != foreground ? 1 : 0) + (back && back != background ? 1 : 0);
  }

  void append_colour(std::string& out, bool front, const Rgb& c) const {
    if (depth == TerminalColours::k256) {
      out += front ? "38;5;" : "48;5;";
      append_number(out, nearest_palette_entry(c));
      return;
    }
    if (depth == TerminalColours::k16 || depth == TerminalColours::k8) {
      // 30-37 and 40-47 the basic colours, 90-97 and 100-107 their bright forms.
      const int number = terminal_colour_number(c, depth);
      // Foreground 12 gives 90 + 4 = 94; background 3 gives 40 + 3 = 43. At k8 the numbers stay
      // below 8, so the bright forms are not used.
      append_number(out, (number < 8 ? (front ? 30 : 40) : (front ? 90 : 100)) + number % 8);
      return;
    }
    out += front ? "38;2;" : "48;2;";
    append_number(out, c.red);
    out += ';';
    append_number(out, c.green);
    out += ';';
    append_number(out, c.blue);
  }

  void use(std::string& out, const std::optional<Rgb>& front, const std::optional<Rgb>& back) {
    const bool new_front = front && front != foreground;
    const bool new_back = back && back != background;
    // An empty "\x1b[m" would reset the terminal's colours behind the pen's back.
    if (!new_front && !new_back) return;
    out += "\x1b[";
    if (new_front) append_colour(out, true, *front);
    if (new_front && new_back) out += ';';
    if (new_back) append_colour(out, false, *back);
    out += 'm';
    if (new_front) foreground = front;
    if (new_back) background = back;
  }

  // Writes `cell`: a space for one colour, else the half block that needs
  // fewer new colours (on a tie, the upper one).
  void put(std::string& out, const HalfBlockCell& cell) {
    if (cell.top == cell.bottom) {
      // A space shows no foreground, so the pen's foreground is left alone and may still serve a
      // later cell.
      use(out, std::nullopt, cell.top);
      out += ' ';
    } else if (changes(cell.bottom, cell.top) < changes(cell.top, cell.bottom)) {
      // The lower block paints the bottom dot in front, hence the swapped order. With red in front
      // and blue behind already set, a cell with blue above red needs no new colour this way,
      // against two for the upper block.
      use(out, cell.bottom, cell.top);
      out += kLowerHalfBlock;
    } else {
      use(out, cell.top, cell.bottom);
      out += kUpperHalfBlock;
    }
  }
};

}  // namespace

void append_cell_changes(const CellGrid* shown, const CellGrid& next, int origin_row, int origin_column,
                         std::string& out, TerminalColours colours) {
  Pen pen{colours, std::nullopt, std::nullopt};
  // -1 is no row of the grid, so the first changed cell takes the absolute move below.
  int cursor_row = -1, cursor_column = -1;  // where the next character lands
  for (int row = 0; row < next.rows; ++row) {
    for (int column = 0; column < next.columns; ++column) {
      const size_t i = static_cast<size_t>(row) * next.columns + column;
      const HalfBlockCell& cell = next.cells[i];
      if (shown != nullptr && shown->cells[i] == cell) continue;
      // Unchanged cells were skipped on this row. With the cursor at column 5 and the next change
      // at 9, "\x1b[4C" goes out; a step of one drops the number, as 1 is the default. The move is
      // relative, so the origin plays no part.
      if (row == cursor_row && column > cursor_column) {
        out += "\x1b[";  // forward along the row
        if (column - cursor_column > 1) append_number(out, column - cursor_column);
        out += 'C';
      } else if (row != cursor_row || column != cursor_column) {
        out += "\x1b[";
        // Terminal positions count from 1, the grid and its origin from 0.
        append_number(out, origin_row + row + 1);
        out += ';';
        append_number(out, origin_column + column + 1);
        out += 'H';
      }
      pen.put(out, cell);
      cursor_row = row;
      cursor_column = column + 1;
    }
  }
}

// Snapping before the comparison lets cells that look the same at this depth compare equal, so
// they are not sent again. A snapped colour maps back to itself when its number is looked up for
// output.
void snap_to_palette(CellGrid& grid, TerminalColours colours) {
  // This return is needed: truecolour would otherwise get 256-colour numbers from
  // terminal_colour_number, which terminal_colour would use as an index into the sixteen basic
  // colours.
  if (colours == TerminalColours::kTrueColour) return;
  for (HalfBlockCell& cell : grid.cells) {
    cell.top = terminal_colour(terminal_colour_number(cell.top, colours), colours);
    cell.bottom = terminal_colour(terminal_colour_number(cell.bottom, colours), colours);
  }
}

}  // namespace host
