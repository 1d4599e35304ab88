// SPDX-License-Identifier: MIT
#pragma once
// The model read where a hostile or broken file can do no harm: Assimp runs
// in a child process with bounded memory (in proportion to the file, with a
// floor), bounded processor time and a large stack, and hands the mesh back
// through a pipe. Its death (a crash, a limit reached) is a refusal like any
// other: "cannot read the model: ...". On the page, which has no processes,
// the model is read in place.

#include <string>

#include "tools/import/model_reader.h"

namespace import {

// read_model, run apart. The same results; false with a reason in `error`
// also when the reading process dies or overruns its limits.
bool read_model_apart(const std::string& path, NormalsChoice normals, double smooth_angle,
                      mesh_writer::TriangleMesh& mesh, ModelChanges& changes, std::string& error);

}  // namespace import
