// The blobgen tool: the shipped mesh, determinism, options and write errors.

#include <gtest/gtest.h>

#include <sys/stat.h>
#include <sys/wait.h>

#include <cstdlib>
#include <filesystem>
#include <vector>
#include <fstream>
#include <sstream>
#include <string>

#include "tests/tools/blobgen/x_syntax.h"
#include "tests/tools/record/run_process.h"

namespace {

std::string read_file(const std::string& path) {
  std::ifstream in(path, std::ios::binary);
  std::ostringstream text;
  text << in.rdbuf();
  return text.str();
}

struct ToolRun {
  int status;  // exit status, or -1 if the tool did not exit normally
  std::string out, err;
};

// Runs blobgen with `arguments` (shell words) in the test's folder; `tag`
// names the files that catch its output, so parallel tests do not collide.
ToolRun run_blobgen(const std::string& arguments, const std::string& tag) {
  const std::string out = "blobgen-" + tag + ".out", err = "blobgen-" + tag + ".err";
  int raw = std::system(("'" BLOBGEN_PATH "' " + arguments + " >" + out + " 2>" + err).c_str());
  ToolRun run{WIFEXITED(raw) ? WEXITSTATUS(raw) : -1, read_file(out), read_file(err)};
  std::remove(out.c_str());
  std::remove(err.c_str());
  return run;
}

TEST(BlobgenTool, DefaultArgumentsGiveTheShippedBlob) {
  ToolRun run = run_blobgen("", "stock");
  ASSERT_EQ(run.status, 0) << run.err;
  const std::string shipped = read_file(STOCK_MESH_PATH);
  ASSERT_FALSE(shipped.empty()) << "cannot read " STOCK_MESH_PATH;
  EXPECT_TRUE(run.out == shipped)
      << "blob.x at the repository root is not what blobgen writes with its default arguments.\n"
         "If the change to the generator is intended, regenerate and commit it:\n"
         "  <build>/tools/blobgen/blobgen --output blob.x";
}

TEST(BlobgenTool, SameArgumentsSameBytesAndTheSeedChangesTheShape) {
  ToolRun first = run_blobgen("--frequency 5 --seed 7", "seed7a");
  ToolRun again = run_blobgen("--seed 7 --frequency 5", "seed7b");
  ToolRun to_file = run_blobgen("--frequency 5 --seed 7 --output blobgen-seed7.x", "seed7c");
  ToolRun other = run_blobgen("--frequency 5 --seed 8", "seed8");
  ASSERT_EQ(first.status, 0) << first.err;
  EXPECT_EQ(first.out, again.out);
  EXPECT_EQ(to_file.status, 0) << to_file.err;
  EXPECT_EQ(to_file.out, "");
  EXPECT_EQ(read_file("blobgen-seed7.x"), first.out);
  std::remove("blobgen-seed7.x");
  ASSERT_EQ(other.status, 0) << other.err;
  EXPECT_NE(other.out, first.out);
}

TEST(BlobgenTool, TriangleCountPicksTheSmallestFrequencyThatReachesIt) {
  struct Case { const char* arguments; size_t faces; };
  const Case cases[] = {
      {"--triangles 1", 20},         {"--triangles 20", 20},       {"--triangles 21", 80},
      {"--triangles 5120", 5120},    {"--triangles 10000", 10580}, {"--frequency 1", 20},
      {"--frequency 3", 180},
  };
  for (const Case& c : cases) {
    ToolRun run = run_blobgen(c.arguments, "triangles");
    ASSERT_EQ(run.status, 0) << c.arguments << ": " << run.err;
    blobgen_test::XMesh mesh;
    ASSERT_EQ(blobgen_test::parse_x_mesh(run.out, mesh), "") << c.arguments;
    EXPECT_EQ(mesh.faces.size(), c.faces) << c.arguments;
    EXPECT_EQ(mesh.positions.size(), c.faces / 2 + 2) << c.arguments;  // closed: F = 2V - 4
  }
}

TEST(BlobgenTool, BadOptionsGiveUsageAndExitStatusTwo) {
  const char* cases[] = {
      "--frequency 0",     "--frequency 513",           "--frequency -1",
      "--frequency 4x",    "--frequency ''",            "--frequency",
      "--triangles 0",     "--triangles 5242881",       "--triangles 99999999999999999999",
      "--seed -1",         "--seed 18446744073709551616", "--seed 0x10",
      "--output ''",       "--bogus",                   "-f 4",
      "4",                 "--frequency 4 --triangles 100",
  };
  for (const char* arguments : cases) {
    ToolRun run = run_blobgen(arguments, "bad");
    EXPECT_EQ(run.status, 2) << arguments;
    EXPECT_EQ(run.out, "") << arguments;
    EXPECT_NE(run.err.find("usage: blobgen"), std::string::npos) << arguments << ": " << run.err;
  }
  ToolRun help = run_blobgen("--help", "help");
  EXPECT_EQ(help.status, 0);
  EXPECT_NE(help.out.find("usage: blobgen"), std::string::npos);
  ToolRun largest_seed = run_blobgen("--frequency 1 --seed 18446744073709551615", "seedmax");
  EXPECT_EQ(largest_seed.status, 0) << largest_seed.err;
}

TEST(BlobgenTool, WriteFailuresExitOneAndLeaveNoFileOrHarm) {
  ToolRun no_folder = run_blobgen("--output no-such-folder/blob.x", "nofolder");
  EXPECT_EQ(no_folder.status, 1);
  EXPECT_NE(no_folder.err.find("cannot create no-such-folder/blob.x"), std::string::npos) << no_folder.err;

  struct stat before;
  if (stat("/dev/full", &before) != 0 || !S_ISCHR(before.st_mode)) GTEST_SKIP() << "no /dev/full here";
  ToolRun full = run_blobgen("--output /dev/full", "full");
  EXPECT_EQ(full.status, 1);
  EXPECT_NE(full.err.find("cannot write /dev/full"), std::string::npos) << full.err;
  struct stat after;
  EXPECT_TRUE(stat("/dev/full", &after) == 0 && S_ISCHR(after.st_mode)) << "the device must stay";
  int raw = std::system("'" BLOBGEN_PATH "' --frequency 2 >/dev/full 2>/dev/null");
  EXPECT_TRUE(WIFEXITED(raw) && WEXITSTATUS(raw) == 1) << "a full standard output is an error";
}

// The getopt_long forms: --opt=value as --opt value, -h, --version; the
// rest of the rules as blob-record's (usage on standard error, status 2).
TEST(BlobgenTool, CommandLineForms) {
  const std::string folder = std::filesystem::absolute("blobgen-forms").string();
  std::filesystem::create_directories(folder);
  const test::ProcessRun spaced =
      test::run_process(BLOBGEN_PATH, {"--frequency", "3", "--seed", "7"}, folder);
  ASSERT_EQ(spaced.status, 0) << spaced.err;
  struct Case {
    std::vector<std::string> arguments;
    int status;
    std::string out;
    const char* err;
  };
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
    if (c.status == 0 && c.out.size() < 100) {
      EXPECT_EQ(run.out.substr(0, c.out.size()), c.out);
    } else {
      EXPECT_TRUE(run.out == c.out) << "standard output differs";
    }
    EXPECT_NE(run.err.find(c.err), std::string::npos) << run.err;
  }
}

}  // namespace
