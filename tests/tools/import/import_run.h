// SPDX-License-Identifier: MIT
#pragma once
// Runs the built blob-import in a folder, without a shell.

#include <string>
#include <vector>

#include "tests/support/run_process.h"

namespace import_test {

using ImportRun = test::ProcessRun;

// Runs blob-import with `arguments` in `folder`. A `max_file_bytes` above
// 0 limits the size of any file it writes (a write past it fails).
inline ImportRun run_import(const std::vector<std::string>& arguments, const std::string& folder,
                            long max_file_bytes = 0) {
  return test::run_process(BLOB_IMPORT_PATH, arguments, folder, -1, 60, max_file_bytes);
}

}  // namespace import_test
