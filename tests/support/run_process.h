#pragma once
// Runs a built program in a folder of its own, headless: a new session
// without a controlling terminal and without a display to open.

#include <string>
#include <vector>

namespace test {

struct ProcessRun {
  int status = -1;  // exit status; -1 if it did not exit normally or was stopped
  std::string out, err;
};

// The bytes of the file at `path`; empty if it cannot be read.
std::string read_file(const std::string& path);

// Runs `program` with `arguments` in `folder`, without a shell, standard
// input from `input_fd` (-1: /dev/null), standard output to `output_path`
// when given (then `out` stays empty), and kills it if it runs longer than
// `limit_seconds` (a guard against hangs, not a measure of speed).
ProcessRun run_process(const std::string& program, const std::vector<std::string>& arguments,
                       const std::string& folder, int input_fd = -1, int limit_seconds = 60,
                       const std::string& output_path = "");

}  // namespace test
