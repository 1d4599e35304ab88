// SPDX-License-Identifier: MIT
#include "tests/tools/import/import_run.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <fstream>
#include <sstream>

namespace import_test {

namespace fs = std::filesystem;

// Returns the bare file name, not the path, because import_ok runs blob-import inside `folder`.
std::string write_model(const Model& model, const std::string& folder, bool ply) {
  const std::string file = ply ? "model.ply" : "model.obj";
  (ply ? write_ply : write_obj)(model, folder + "/" + file);
  return file;
}

// A file that cannot be opened gives "", the same as an empty one, so check for that where it
// matters.
std::string read_text(const std::string& path) {
  std::ifstream in(path, std::ios::binary);
  std::ostringstream text;
  text << in.rdbuf();
  return text.str();
}

std::vector<std::string> files_in(const std::string& folder) {
  std::vector<std::string> names;
  for (const auto& entry : fs::directory_iterator(folder)) names.push_back(entry.path().filename().string());
  // The order of a directory listing is not specified; sorted, two lists can be compared with ==.
  std::sort(names.begin(), names.end());
  return names;
}

ImportRun import_ok(const std::string& folder, const std::string& model_file, std::vector<std::string> options) {
  options.insert(options.begin(), model_file);
  ImportRun run = run_import(options, folder);
  EXPECT_EQ(run.status, 0) << model_file << ": " << run.err;
  EXPECT_EQ(run.err, "") << model_file;
  EXPECT_EQ(std::count(run.out.begin(), run.out.end(), '\n'), 1) << run.out;
  std::string output = "blob.x";
  // Only "-o" as a word of its own is recognised, so a caller that passes "--output=name" would be
  // checked against blob.x. Stopping one short keeps options[i + 1] in range.
  for (size_t i = 0; i + 1 < options.size(); ++i) {
    if (options[i] == "-o") output = options[i + 1];
  }
  EXPECT_EQ(run.out.rfind(output + ": ", 0), 0u) << run.out;
  return run;
}

}  // namespace import_test
