// SPDX-License-Identifier: MIT
#pragma once
// Writes the mesh file so that a failure never leaves a partial or emptied
// one: a new file beside the target, renamed over it once whole.

#include <cstdint>
#include <string>

#include "tools/mesh_writer/triangle_mesh.h"

namespace import {

// Writes `mesh` to `target` through the shared .x writer. A symbolic link
// is followed and the file it names replaced; a target that exists and is
// not a regular file is refused. The written size must be within what the
// program reads (kMaxFileBytes). False with a reason in `error`, the
// target as it was and no other file left behind.
bool write_mesh_file(const mesh_writer::TriangleMesh& mesh, const std::string& target, std::string& error);

}  // namespace import
