// SPDX-License-Identifier: MIT
#pragma once
// Runs a built program in a folder of its own, headless and without a
// shell: a new session without a controlling terminal and without a display
// to open.

#include <sys/types.h>

#include <string>
#include <vector>

namespace test {

struct ProcessRun {
  int status = -1;     // exit status; -1 if it did not exit normally or was stopped
  int end_signal = 0;  // the signal that ended it, or 0
  std::string out, err;
};

// The bytes of the file at `path`; empty if it cannot be read.
std::string read_file(const std::string& path);

// Runs `program` with `arguments` in `folder`, standard input from
// `input_fd` (-1: /dev/null), and kills it if it runs longer than
// `limit_seconds` (a guard against hangs, not a measure of speed).
// `file_size_limit` (bytes, 0 for none) caps every file it writes, and a
// write past it fails, as on a full disk. Its output is caught in files
// beside `folder`, never in it. Standard output goes to `output_path` when given (then
// `out` stays empty). It gets this process's environment without the display
// variables, and `environment` ("NAME=value" each) besides. Safe to call while
// other threads run: the child does nothing between the fork and the exec
// that could wait for a lock.
ProcessRun run_process(const std::string& program, const std::vector<std::string>& arguments, const std::string& folder,
                       int input_fd = -1, int limit_seconds = 60, long file_size_limit = 0,
                       const std::string& output_path = "", const std::vector<std::string>& environment = {});

// The same in two steps, for a test that acts on the process while it runs:
// start_process returns its process id, finish_process waits for it.
pid_t start_process(const std::string& program, const std::vector<std::string>& arguments, const std::string& folder,
                    int input_fd = -1, long file_size_limit = 0, const std::string& output_path = "",
                    const std::vector<std::string>& environment = {});
ProcessRun finish_process(pid_t child, const std::string& folder, int limit_seconds = 60);

}  // namespace test
