// SPDX-License-Identifier: MIT
#include "tests/layout/layer_table.h"

#include <algorithm>
#include <filesystem>
#include <fstream>
#include <regex>
#include <sstream>

namespace layout {
namespace {

namespace fs = std::filesystem;

// Reads a Markdown table that says which folder may include what, then holds a source tree against
// it. read_layer_table turns the rows into Layer records, which the two other public functions
// take: find_crossings scans the sources under the listed folders for quoted includes their row
// does not allow, and folders_without_a_row looks for source folders that no record names. So the
// table has to be read first and its result passed on.
const char kTableHeader[] = "| folder | what it holds | what it may include |";

// The cells of a Markdown table row "| a | b | c |", trimmed.
std::vector<std::string> cells(const std::string& row) {
  std::vector<std::string> result;
  std::string cell;
  // Starting at 1 steps over the leading bar. A cell is stored when its closing bar arrives, so
  // text after the last bar is dropped.
  for (std::size_t i = 1; i < row.size(); ++i) {
    if (row[i] == '|') {
      const auto first = cell.find_first_not_of(' ');
      const auto last = cell.find_last_not_of(' ');
      result.push_back(first == std::string::npos ? "" : cell.substr(first, last - first + 1));
      cell.clear();
    } else {
      cell += row[i];
    }
  }
  return result;
}

// The backquoted words of a cell that name a path: "`pc/`", "`mesh/message.h`".
std::vector<std::string> quoted_paths(const std::string& cell) {
  // The slash is required, so a backquoted word without one yields no path. The capture leaves the
  // backquotes out.
  static const std::regex quoted("`([A-Za-z0-9_./]+/[A-Za-z0-9_./]*)`");
  std::vector<std::string> paths;
  for (auto it = std::sregex_iterator(cell.begin(), cell.end(), quoted); it != std::sregex_iterator(); ++it) {
    paths.push_back((*it)[1]);
  }
  return paths;
}

bool is_source(const fs::path& path) {
  static const std::vector<std::string> kExtensions = {".h", ".cpp", ".c", ".inc", ".in", ".asm"};
  return std::find(kExtensions.begin(), kExtensions.end(), path.extension().string()) != kExtensions.end();
}

// Matched by how the name begins, so "build-debug" is passed over as well as "build".
bool skipped_top_folder(const std::string& name) { return name.empty() || name[0] == '.' || name.starts_with("build"); }

// The slash added to the folder keeps "low" from admitting "lower/x.h". An allowed entry that ends
// in a slash admits what lies beneath it; one without must equal the included path in full.
bool allows(const Layer& layer, const std::string& included) {
  if (layer.anything || included.starts_with(layer.folder + "/")) return true;
  return std::any_of(layer.allowed.begin(), layer.allowed.end(), [&](const std::string& allowed) {
    return allowed.ends_with('/') ? included.starts_with(allowed) : included == allowed;
  });
}

}  // namespace

std::vector<Layer> read_layer_table(const std::string& readme) {
  std::vector<Layer> layers;
  std::istringstream lines(readme);
  std::string line;
  bool in_table = false;
  while (std::getline(lines, line)) {
    if (!in_table) {
      in_table = line == kTableHeader;
      continue;
    }
    if (!line.starts_with("|")) break;
    const std::vector<std::string> row = cells(line);
    // The separator row "|---|---|---|" also has three cells, so it is told apart by its dashes.
    if (row.size() != 3 || row[0].starts_with("---")) continue;
    // A first cell that names two folders gives two layers with the same permissions.
    for (const std::string& folder : quoted_paths(row[0])) {
      Layer layer;
      layer.folder = folder.substr(0, folder.find('/'));
      layer.anything = row[2] == "anything";
      layer.allowed = quoted_paths(row[2]);
      layers.push_back(layer);
    }
  }
  return layers;
}

std::vector<Crossing> find_crossings(const std::string& root, const std::vector<Layer>& layers) {
  // Includes in angle brackets do not match, so they are not checked.
  static const std::regex include_line(R"(^\s*#\s*include\s+"([^"]+)\")");
  std::vector<Crossing> crossings;
  for (const Layer& layer : layers) {
    const fs::path folder = fs::path(root) / layer.folder;
    if (layer.anything || !fs::is_directory(folder)) continue;
    std::vector<fs::path> files;
    for (const auto& entry : fs::recursive_directory_iterator(folder)) {
      if (entry.is_regular_file() && is_source(entry.path())) files.push_back(entry.path());
    }
    // Directory iteration has no specified order. Sorting makes the report repeatable: by table
    // row, then path, then line.
    std::sort(files.begin(), files.end());
    for (const fs::path& file : files) {
      std::ifstream in(file);
      std::string text;
      int number = 0;
      while (std::getline(in, text)) {
        // Counted before the filters below, so lines without an include still advance the number.
        ++number;
        std::smatch match;
        if (!std::regex_search(text, match, include_line)) continue;
        const std::string included = match[1];
        // A name without a folder is the file's neighbour (or a system header).
        if (included.find('/') == std::string::npos || allows(layer, included)) continue;
        crossings.push_back({fs::relative(file, root).string(), number, included});
      }
    }
  }
  return crossings;
}

std::vector<std::string> folders_without_a_row(const std::string& root, const std::vector<Layer>& layers) {
  std::vector<std::string> missing;
  for (const auto& top : fs::directory_iterator(root)) {
    const std::string name = top.path().filename().string();
    if (!top.is_directory() || skipped_top_folder(name)) continue;
    if (std::any_of(layers.begin(), layers.end(), [&](const Layer& layer) { return layer.folder == name; })) continue;
    for (const auto& entry : fs::recursive_directory_iterator(top.path())) {
      if (entry.is_regular_file() && is_source(entry.path())) {
        missing.push_back(name);
        // One source is enough, and stopping here lists the folder once.
        break;
      }
    }
  }
  std::sort(missing.begin(), missing.end());
  return missing;
}

}  // namespace layout
