// SPDX-License-Identifier: MIT
#pragma once
// The line blob adds after the reader's "Unable to open blob.x" when the
// current folder has no blob.x: where the installed stock mesh is. The
// program itself still reads blob.x in the current folder only.

#include <filesystem>
#include <memory>
#include <string>

#include "machine/front_end.h"

namespace host {

// The stock mesh installed with the program at `executable`: the one in the
// data folder beside its bin/ (share/blob/blob.x), wherever the prefix; ""
// when that is not a file (a program run from its build folder).
std::string installed_stock_mesh(const std::filesystem::path& executable);

// The hint, one line with its newline, for the stock mesh at `stock_mesh`.
std::string stock_mesh_hint(const std::string& stock_mesh);

// `front_end` as it is, except that at the program's first mode set (the
// reader has had its say by then) it writes the hint to standard output if
// there is no blob.x in the current folder and an installed stock mesh
// beside this process's executable.
std::unique_ptr<machine::FrontEnd> with_stock_mesh_hint(std::unique_ptr<machine::FrontEnd> front_end);

}  // namespace host
