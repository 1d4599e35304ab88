#pragma once
// Runs the built blob-import in a folder, without a shell.

#include <string>
#include <vector>

namespace import_test {

struct ImportRun {
  int status = -1;  // exit status; -1 if it did not exit normally
  std::string out, err;
};

// Runs blob-import with `arguments` in `folder`. A `max_file_bytes` above
// 0 limits the size of any file it writes (a write past it fails).
ImportRun run_import(const std::vector<std::string>& arguments, const std::string& folder,
                     long max_file_bytes = 0);

}  // namespace import_test
