// SPDX-License-Identifier: MIT
// The blobgen tool: the shipped mesh, determinism, options and write errors.

#include <gtest/gtest.h>

#include <sys/stat.h>

#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>
#include <vector>

#include "tests/support/run_process.h"
#include "tests/support/scratch_folder.h"
#include "tests/tools/blobgen/x_syntax.h"

namespace {

using test::read_file;

// Each test runs blobgen in a scratch folder of its own.
class BlobgenTool : public testing::Test {
 protected:
  // gtest builds a new fixture for each test, so relative output names land in a fresh folder that
  // is already current when the test body starts.
  const test::InScratchFolder folder_;
};

// Runs blobgen with `arguments` (words split at spaces, '' for an empty
// word) in the current folder, without a shell, standard output to
// `output_path` when given.
test::ProcessRun run_blobgen(const std::string& arguments, const std::string& output_path = "") {
  std::vector<std::string> words;
  std::istringstream split(arguments);
  // Extraction with >> skips runs of spaces and never yields an empty word, so '' has to stand for
  // one.
  for (std::string word; split >> word;) words.push_back(word == "''" ? "" : word);
  return test::run_process(BLOBGEN_PATH, words, std::filesystem::current_path().string(), -1, 60, 0, output_path);
}

TEST_F(BlobgenTool, DefaultArgumentsGiveTheShippedBlob) {
  test::ProcessRun run = run_blobgen("");
  ASSERT_EQ(run.status, 0) << run.err;
  const std::string shipped = read_file(STOCK_MESH_PATH);
  // read_file gives an empty string for a file it cannot read; checking that first keeps a wrong
  // path from being reported as a changed mesh.
  ASSERT_FALSE(shipped.empty()) << "cannot read " STOCK_MESH_PATH;
  // EXPECT_TRUE on the comparison, because EXPECT_EQ would print both meshes in full when they
  // differ.
  EXPECT_TRUE(run.out == shipped) << STOCK_MESH_PATH
      " is not what blobgen writes with its default arguments.\n"
      "If the change to the generator is intended, regenerate the stock mesh and commit it, here\n"
      "and at the repository's top:\n"
      "  <build>/tools/blobgen/blobgen --output tests/stock/blob.x && cp tests/stock/blob.x blob.x";
}

// The second run swaps the options' order, and the third must put the same bytes in the file while
// standard output stays empty.
TEST_F(BlobgenTool, SameArgumentsSameBytesAndTheSeedChangesTheShape) {
  test::ProcessRun first = run_blobgen("--frequency 5 --seed 7");
  test::ProcessRun again = run_blobgen("--seed 7 --frequency 5");
  test::ProcessRun to_file = run_blobgen("--frequency 5 --seed 7 --output blobgen-seed7.x");
  test::ProcessRun other = run_blobgen("--frequency 5 --seed 8");
  ASSERT_EQ(first.status, 0) << first.err;
  EXPECT_EQ(first.out, again.out);
  EXPECT_EQ(to_file.status, 0) << to_file.err;
  EXPECT_EQ(to_file.out, "");
  EXPECT_EQ(read_file("blobgen-seed7.x"), first.out);
  ASSERT_EQ(other.status, 0) << other.err;
  EXPECT_NE(other.out, first.out);
}

// Frequency f gives 20 * f * f faces. For 10000 triangles, 22 gives only 9680, so 23 is chosen and
// the mesh has 10580; 21 triangles already need frequency 2, which gives 80.
TEST_F(BlobgenTool, TriangleCountPicksTheSmallestFrequencyThatReachesIt) {
  struct Case {
    const char* arguments;
    size_t faces;
  };
  const Case cases[] = {
      {"--triangles 1", 20},        {"--triangles 20", 20}, {"--triangles 21", 80}, {"--triangles 5120", 5120},
      {"--triangles 10000", 10580}, {"--frequency 1", 20},  {"--frequency 3", 180},
  };
  for (const Case& c : cases) {
    test::ProcessRun run = run_blobgen(c.arguments);
    ASSERT_EQ(run.status, 0) << c.arguments << ": " << run.err;
    blobgen_test::XMesh mesh;
    ASSERT_EQ(blobgen_test::parse_x_mesh(run.out, mesh), "") << c.arguments;
    EXPECT_EQ(mesh.faces.size(), c.faces) << c.arguments;
    // For example, 20 faces need 20 / 2 + 2 = 12 vertices; a vertex written twice along a seam
    // would raise the count.
    EXPECT_EQ(mesh.positions.size(), c.faces / 2 + 2) << c.arguments;  // closed: F = 2V - 4
  }
}

TEST_F(BlobgenTool, BadOptionsGiveUsageAndExitStatusTwo) {
  // The two upper limits agree: 20 * 512 * 512 is 5242880, so 5242881 triangles would need
  // frequency 513. The seed 18446744073709551616 is 2^64, one more than 64 bits hold.
  const char* cases[] = {
      "--frequency 0",
      "--frequency 513",
      "--frequency -1",
      "--frequency 4x",
      "--frequency ''",
      "--frequency",
      "--triangles 0",
      "--triangles 5242881",
      "--triangles 99999999999999999999",
      "--seed -1",
      "--seed 18446744073709551616",
      "--seed 0x10",
      "--output ''",
      "--bogus",
      "-f 4",
      "4",
      "--frequency 4 --triangles 100",
  };
  for (const char* arguments : cases) {
    test::ProcessRun run = run_blobgen(arguments);
    EXPECT_EQ(run.status, 2) << arguments;
    EXPECT_EQ(run.out, "") << arguments;
    EXPECT_NE(run.err.find("usage: blobgen"), std::string::npos) << arguments << ": " << run.err;
  }
  test::ProcessRun help = run_blobgen("--help");
  EXPECT_EQ(help.status, 0);
  EXPECT_NE(help.out.find("usage: blobgen"), std::string::npos);
  // 2^64 - 1, the largest 64-bit seed, must still be accepted; the list above holds the value just
  // past it.
  test::ProcessRun largest_seed = run_blobgen("--frequency 1 --seed 18446744073709551615");
  EXPECT_EQ(largest_seed.status, 0) << largest_seed.err;
}

TEST_F(BlobgenTool, WriteFailuresExitOneAndLeaveNoFileOrHarm) {
  test::ProcessRun no_folder = run_blobgen("--output no-such-folder/blob.x");
  EXPECT_EQ(no_folder.status, 1);
  EXPECT_NE(no_folder.err.find("cannot create no-such-folder/blob.x"), std::string::npos) << no_folder.err;

  struct stat before;
  // Writes to /dev/full fail with "no space left". Where it is not a character device the rest is
  // skipped, after the missing-folder check has already run.
  if (stat("/dev/full", &before) != 0 || !S_ISCHR(before.st_mode)) GTEST_SKIP() << "no /dev/full here";
  test::ProcessRun full = run_blobgen("--output /dev/full");
  EXPECT_EQ(full.status, 1);
  EXPECT_NE(full.err.find("cannot write /dev/full"), std::string::npos) << full.err;
  // A tool that deletes its output after a failed write would remove the device node itself if it
  // had the rights, so the node is looked at again.
  struct stat after;
  EXPECT_TRUE(stat("/dev/full", &after) == 0 && S_ISCHR(after.st_mode)) << "the device must stay";
  // Here the device is the child's standard output, opened by run_process, which neither renames
  // nor removes an output path it was given.
  EXPECT_EQ(run_blobgen("--frequency 2", "/dev/full").status, 1) << "a full standard output is an error";
}

// The getopt_long forms: --opt=value as --opt value, -h, --version; the
// rest of the rules as blob-record's (usage on standard error, status 2).
TEST_F(BlobgenTool, CommandLineForms) {
  const std::string folder = std::filesystem::current_path().string();
  // This run's mesh is the expected output of the first three cases below.
  const test::ProcessRun spaced = test::run_process(BLOBGEN_PATH, {"--frequency", "3", "--seed", "7"}, folder);
  ASSERT_EQ(spaced.status, 0) << spaced.err;
  struct Case {
    std::vector<std::string> arguments;
    int status;
    std::string out;
    const char* err;
  };
  // 180 triangles are 20 * 3 * 3, so --triangles=180 picks frequency 3 and must give the same
  // bytes as --frequency 3 with that seed.
  const Case cases[] = {
      {{"--frequency=3", "--seed=7"}, 0, spaced.out, ""},
      {{"--seed=7", "--frequency", "3"}, 0, spaced.out, ""},
      {{"--triangles=180", "--seed=7"}, 0, spaced.out, ""},
      {{"-h"}, 0, "usage: blobgen", ""},
      {{"--version"}, 0, "blobgen 1.0\n", ""},
      {{"--frequency="}, 2, "", "usage: blobgen"},
      {{"--help=1"}, 2, "", "usage: blobgen"},
      {{"--output="}, 2, "", "usage: blobgen"},
      {{"--frequency", "3", "extra"}, 2, "", "usage: blobgen"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.arguments[0]);
    const test::ProcessRun run = test::run_process(BLOBGEN_PATH, c.arguments, folder);
    EXPECT_EQ(run.status, c.status) << run.err;
    // A short expected text on success, such as the start of the usage, need only begin the
    // output. Everything else is compared whole: a mesh, and the empty output of a failed run,
    // since an empty prefix would match anything.
    if (c.status == 0 && c.out.size() < 100) {
      EXPECT_EQ(run.out.substr(0, c.out.size()), c.out);
    } else {
      EXPECT_TRUE(run.out == c.out) << "standard output differs";
    }
    // An empty `err` is found in every string, so the successful cases put no demand on standard
    // error.
    EXPECT_NE(run.err.find(c.err), std::string::npos) << run.err;
  }
}

}  // namespace
