// SPDX-License-Identifier: MIT
#pragma once
// The README's layer table (folder -> what it may include) read back, and the
// includes of a source tree held against it.

#include <string>
#include <vector>

namespace layout {

struct Layer {
  std::string folder;                // "host" (a top-level folder, no slash)
  std::vector<std::string> allowed;  // "pc/" (a folder) or "mesh/message.h" (one header)
  bool anything = false;             // "anything": tests and benchmarks
};

// The rows of the table under "| folder | what it holds | what it may include |"
// in `readme` (Markdown): the backquoted folders of the first cell, the
// backquoted folders and headers of the third ("its own headers" and
// "nothing" name none; "anything" allows all). Empty where there is no table.
std::vector<Layer> read_layer_table(const std::string& readme);

// An include that its folder's row does not allow.
struct Crossing {
  std::string file;      // relative to the tree's root
  int line;              // 1-based
  std::string included;  // as written: "host/picture_fit.h"
};

// Every `#include "a/b.h"` in the C and C++ sources (.h, .cpp, .c, .inc, .in)
// under the table's folders in `root` whose first folder is neither the
// file's own nor allowed by its row.
std::vector<Crossing> find_crossings(const std::string& root, const std::vector<Layer>& layers);

// The top-level folders of `root` that hold C, C++ or assembly sources but
// have no row (build folders and hidden ones aside).
std::vector<std::string> folders_without_a_row(const std::string& root, const std::vector<Layer>& layers);

}  // namespace layout
