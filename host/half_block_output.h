#pragma once
// The bytes that put half-block cells on a truecolour terminal.

#include <string>

#include "host/half_block_picture.h"

namespace host {

// Appends to `out` what turns the terminal from showing `shown` into showing
// `next`, with the grid's top-left cell at the 0-based terminal position
// (`origin_row`, `origin_column`): for each changed cell a cursor move (left
// out where the cell before it leaves the cursor there), the colours that
// differ from the last ones this call set, and an upper half block, or a
// space in the background colour where both dots agree. `shown` null means
// nothing known is on the terminal: every cell is written.
// Precondition: `shown`, when given, has the size of `next`.
void append_cell_changes(const CellGrid* shown, const CellGrid& next, int origin_row,
                         int origin_column, std::string& out);

}  // namespace host
