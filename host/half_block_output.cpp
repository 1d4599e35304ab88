/*
 * Compares two grids of half-block cells and appends to a string the escape sequences that redraw
 * the cells that differ. The grid walk tracks where the terminal's cursor will be, and a pen
 * tracks the colours already set, so moves and colours that would change nothing are left out.
 * Both start out unknown on each call, so the output relies on no earlier cursor position or
 * colour.
 */
#include "host/half_block_output.h"

#include <charconv>
#include <optional>

namespace host {
namespace {

constexpr char kUpperHalfBlock[] = "\xE2\x96\x80";  // U+2580, in UTF-8

void append_number(std::string& out, int value) {
  // The longest int, -2147483648, takes 11 characters, so the conversion cannot run out of room.
  char digits[12];
  auto [end, error] = std::to_chars(digits, digits + sizeof digits, value);
  (void)error;
  out.append(digits, end);
}

void append_rgb(std::string& out, const char* which, const Rgb& c) {
  out += which;  // "38;2;" foreground, "48;2;" background
  append_number(out, c.red);
  out += ';';
  append_number(out, c.green);
  out += ';';
  append_number(out, c.blue);
}

// The colours this call has set so far; unknown until it sets them.
struct Pen {
  std::optional<Rgb> foreground, background;

  void use(std::string& out, const std::optional<Rgb>& front, const Rgb& back) {
    const bool new_front = front && front != foreground;
    const bool new_back = back != background;
    // Without this return an empty "\x1b[m" would go out, which resets the colours while the pen
    // still believes they are set.
    if (!new_front && !new_back) return;
    out += "\x1b[";
    if (new_front) append_rgb(out, "38;2;", *front);
    if (new_front && new_back) out += ';';
    if (new_back) append_rgb(out, "48;2;", back);
    out += 'm';
    if (new_front) foreground = front;
    background = back;
  }
};

}  // namespace

void append_cell_changes(const CellGrid* shown, const CellGrid& next, int origin_row,
                         int origin_column, std::string& out) {
  Pen pen;
  // -1 matches no cell, so the first cell written gets a cursor move.
  int cursor_row = -1, cursor_column = -1;  // where the next character lands
  for (int row = 0; row < next.rows; ++row) {
    for (int column = 0; column < next.columns; ++column) {
      const size_t i = static_cast<size_t>(row) * next.columns + column;
      const HalfBlockCell& cell = next.cells[i];
      if (shown != nullptr && shown->cells[i] == cell) continue;
      if (row != cursor_row || column != cursor_column) {
        out += "\x1b[";
        append_number(out, origin_row + row + 1);
        out += ';';
        append_number(out, origin_column + column + 1);
        out += 'H';
      }
      if (cell.top == cell.bottom) {
        pen.use(out, std::nullopt, cell.bottom);
        out += ' ';
      } else {
        pen.use(out, cell.top, cell.bottom);
        out += kUpperHalfBlock;
      }
      cursor_row = row;
      // Past the last column this equals `columns`; the next cell is on another row and gets a
      // full move, so nothing depends on line wrapping.
      cursor_column = column + 1;
    }
  }
}

}  // namespace host
