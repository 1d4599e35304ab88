// SPDX-License-Identifier: MIT
#pragma once
// The line blob writes to standard error after the reader's message when the
// file it was given is named as a model in another format: that blob-import
// makes such a model into a mesh blob reads.

#include <string>

namespace host {

// For `mesh_file` ("model.obj"): "blob: model.obj is a model in another
// format; blob-import model.obj -o model.x makes it a mesh blob shows\n".
// Empty when its name ends in .x (in either case) or has no extension.
std::string import_hint(const std::string& mesh_file);

}  // namespace host
