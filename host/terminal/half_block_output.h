// SPDX-License-Identifier: MIT
#pragma once
// The bytes that put half-block cells on a terminal.

#include <string>

#include "host/terminal/half_block_picture.h"
#include "host/terminal/terminal_capabilities.h"

namespace host {

// Appends to `out` what turns the terminal from showing `shown` into showing
// `next`, with the grid's top-left cell at the 0-based terminal position
// (`origin_row`, `origin_column`). For each changed cell: a cursor move where
// the cell before it does not leave the cursor there (forward along the row,
// else to the cell), the colours that differ from the last ones this call
// set, and a space in the background colour where both dots agree, else an
// upper or a lower half block, whichever needs fewer new colours. `shown` null means
// nothing known is on the terminal: every cell is written. With a depth other
// than truecolour every colour must be one the terminal shows at that depth
// (see snap_to_palette), and is sent as its number.
// Precondition: `shown`, when given, has the size of `next`.
void append_cell_changes(const CellGrid* shown, const CellGrid& next, int origin_row, int origin_column,
                         std::string& out, TerminalColours colours = TerminalColours::kTrueColour);

// Replaces every colour in `grid` by the nearest one the terminal shows at
// `colours` (none changes in truecolour).
void snap_to_palette(CellGrid& grid, TerminalColours colours = TerminalColours::k256);

}  // namespace host
