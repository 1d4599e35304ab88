// SPDX-License-Identifier: MIT
#pragma once
// Runs the built blob-import in a folder, without a shell.

#include <string>
#include <vector>

#include "tests/support/run_process.h"
#include "tests/tools/import/model_files.h"

namespace import_test {

using ImportRun = test::ProcessRun;

// Runs blob-import with `arguments` in `folder`. A `max_file_bytes` above
// 0 limits the size of any file it writes (a write past it fails).
inline ImportRun run_import(const std::vector<std::string>& arguments, const std::string& folder,
                            long max_file_bytes = 0) {
  return test::run_process(BLOB_IMPORT_PATH, arguments, folder, -1, 60, max_file_bytes);
}

// Imports `model_file` in `folder` with `options`; expects success and
// one summary line naming the file written (blob.x unless -o names another).
ImportRun import_ok(const std::string& folder, const std::string& model_file, std::vector<std::string> options = {});

// Writes `model` into `folder` as model.ply or model.obj; returns the name.
std::string write_model(const Model& model, const std::string& folder, bool ply);

// A file's bytes; the names in a folder, sorted.
std::string read_text(const std::string& path);
std::vector<std::string> files_in(const std::string& folder);

}  // namespace import_test
