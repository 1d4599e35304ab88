// SPDX-License-Identifier: MIT
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>
#include <vector>

#include "tests/layout/layer_table.h"
#include "tests/support/scratch_folder.h"

namespace {

namespace fs = std::filesystem;

// Checks the layer table against the project's own tree, then against a small tree written to a
// scratch folder, whose crossings and missing row are known beforehand. Both tests read the
// README, parse it into layers and pass those to find_crossings and folders_without_a_row.
// Crossings are compared as text, so a failure prints the file, line and include concerned.
std::string read_text(const std::string& path) {
  std::ifstream in(path);
  std::ostringstream text;
  text << in.rdbuf();
  return text.str();
}

void write_text(const std::string& path, const std::string& text) {
  fs::create_directories(fs::path(path).parent_path());
  std::ofstream(path) << text;
}

std::string listed(const std::vector<layout::Crossing>& crossings) {
  std::string text;
  for (const auto& c : crossings) text += c.file + ":" + std::to_string(c.line) + " includes " + c.included + "\n";
  return text;
}

TEST(Layers, TheCodeKeepsToTheReadmesTable) {
  const std::string root = BLOB_SOURCE_DIR;
  const std::vector<layout::Layer> layers = layout::read_layer_table(read_text(root + "/README.md"));
  // Without layers find_crossings has nothing to scan and would report no crossing, so an unread
  // table has to stop the test here.
  ASSERT_FALSE(layers.empty()) << "README.md has no layer table";
  EXPECT_EQ(listed(layout::find_crossings(root, layers)), "");
  EXPECT_EQ(layout::folders_without_a_row(root, layers), std::vector<std::string>{});
}

TEST(Layers, ANewCrossingIsReported) {
  const test::ScratchFolder tree;
  write_text(tree.file("README.md"),
             "Text before.\n\n"
             "| folder | what it holds | what it may include |\n"
             "|---|---|---|\n"
             "| `low/` | the bottom | its own headers |\n"
             "| `high/` | the top | `low/`, `side/one.h` (only this one) |\n"
             "| `tests/` | tests | anything |\n"
             "\nText after: | `stray/` | is no row |\n");
  write_text(tree.file("low/low.h"), "#pragma once\n#include <vector>\n#include \"low/other.h\"\n");
  write_text(tree.file("low/low.cpp"), "#include \"low/low.h\"\n\n  #  include \"high/high.h\"  // the crossing\n");
  write_text(tree.file("high/high.cpp"),
             "#include \"high/high.h\"\n#include \"low/low.h\"\n#include \"side/one.h\"\n#include \"side/two.h\"\n"
             "#include \"neighbour.h\"\n");
  write_text(tree.file("tests/any_test.cpp"), "#include \"high/high.h\"\n#include \"side/two.h\"\n");
  // Its mention in the README comes after the blank line that ends the table, so this folder has
  // no row.
  write_text(tree.file("stray/stray.cpp"), "int stray;\n");
  write_text(tree.file("docs/notes.txt"), "no sources here\n");
  // This would be a folder without a row, were it not for the "build" prefix.
  write_text(tree.file("build/generated.h"), "#include \"high/high.h\"\n");

  const std::vector<layout::Layer> layers = layout::read_layer_table(read_text(tree.file("README.md")));
  ASSERT_EQ(layers.size(), 3u);
  EXPECT_EQ(layers[1].folder, "high");
  EXPECT_EQ(layers[1].allowed, (std::vector<std::string>{"low/", "side/one.h"}));
  EXPECT_TRUE(layers[0].allowed.empty());
  EXPECT_TRUE(layers[2].anything);

  // "low" comes before "high" because crossings follow the table's rows, not the alphabet.
  EXPECT_EQ(listed(layout::find_crossings(tree.path(), layers)),
            "low/low.cpp:3 includes high/high.h\n"
            "high/high.cpp:4 includes side/two.h\n");
  EXPECT_EQ(layout::folders_without_a_row(tree.path(), layers), std::vector<std::string>{"stray"});
}

}  // namespace
