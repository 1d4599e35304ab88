// SPDX-License-Identifier: MIT
// blob-import end to end: the file written whole or not at all.

#include <gtest/gtest.h>

#include <signal.h>
#include <sys/resource.h>
#include <sys/stat.h>
#include <sys/wait.h>

#include <chrono>
#include <cstring>
#include <filesystem>
#include <string>
#include <thread>
#include <vector>

#include "tests/support/scratch_folder.h"
#include "tests/tools/import/import_run.h"
#include "tests/tools/import/mesh_checks.h"
#include "tests/tools/import/model_files.h"

namespace import_test {
namespace {

namespace fs = std::filesystem;

// Sends `signal_number` to blob-import, writing `output`, once the hidden
// file it writes beside it appears. False when the write was done before.
bool signalled_during_write(const std::string& folder, const std::string& model, const std::string& output,
                            int signal_number, test::ProcessRun& run) {
  const pid_t child = test::start_process(BLOB_IMPORT_PATH, {model, "-o", output}, folder);
  bool sent = false;
  for (int wait = 0; wait < 60000 && !sent; ++wait) {
    for (const std::string& name : files_in(folder)) {
      if (name.rfind("." + output + ".", 0) == 0) {
        sent = kill(child, signal_number) == 0;
        break;
      }
    }
    if (!sent) {
      siginfo_t ended{};
      if (waitid(P_PID, id_t(child), &ended, WEXITED | WNOHANG | WNOWAIT) != 0 || ended.si_pid != 0) break;
      std::this_thread::sleep_for(std::chrono::microseconds(500));
    }
  }
  run = test::finish_process(child, folder);
  return sent && run.end_signal == signal_number;
}

// Every signal that ends the process, sent while the file is being written,
// and a file-size limit that the write runs into: no temporary file is left
// and the target is as it was.
TEST(ImportOutput, ASignalOrASizeLimitDuringTheWriteLeavesNoTemporaryFileAndTheTargetAsItWas) {
  const rlimit no_core{0, 0};  // SIGQUIT's own action writes one
  ASSERT_EQ(setrlimit(RLIMIT_CORE, &no_core), 0);
  const test::ScratchFolder scratch;
  const std::string& folder = scratch.path();
  write_obj(sphere(260), folder + "/big.obj");  // about 135000 triangles: a write of some megabytes
  const std::string previous = "the shown.x that was here\n";
  const std::vector<std::string> files = {"big.obj", "shown.x"};
  for (int signal_number : {SIGINT, SIGTERM, SIGHUP, SIGQUIT, SIGUSR1, SIGUSR2, SIGALRM}) {
    bool caught = false;
    for (int attempt = 0; attempt < 5 && !caught; ++attempt) {
      write_text(previous, folder + "/shown.x");
      test::ProcessRun run;
      caught = signalled_during_write(folder, "big.obj", "shown.x", signal_number, run);
      EXPECT_EQ(files_in(folder), files) << strsignal(signal_number);
      if (caught) {
        EXPECT_EQ(run.status, -1);
        EXPECT_EQ(read_text(folder + "/shown.x"), previous) << strsignal(signal_number);
      }
    }
    EXPECT_TRUE(caught) << strsignal(signal_number) << ": the write was always done first";
  }
  const ImportRun limited = run_import({"big.obj", "-o", "shown.x"}, folder, 1 << 20);
  EXPECT_EQ(limited.status, 1);
  EXPECT_EQ(limited.err, "blob-import: shown.x: cannot write: File too large\n");
  EXPECT_EQ(files_in(folder), files);
  EXPECT_EQ(read_text(folder + "/shown.x"), previous);
}

TEST(ImportOutput, AFailedWriteLeavesTheFileThatWasThere) {
  const test::ScratchFolder scratch;
  const std::string& folder = scratch.path();
  write_obj(sphere(16), folder + "/sphere.obj");
  const std::string previous = "the blob.x that was here\n";
  write_text(previous, folder + "/blob.x");
  const std::vector<std::string> before = files_in(folder);

  // Files may not grow past 4 KB: the mesh does not fit.
  const ImportRun full = run_import({"sphere.obj"}, folder, 4096);
  EXPECT_EQ(full.status, 1);
  EXPECT_EQ(full.out, "");
  EXPECT_EQ(full.err.rfind("blob-import: blob.x: cannot write: File too large\n", 0), 0u) << full.err;
  EXPECT_EQ(read_text(folder + "/blob.x"), previous);
  EXPECT_EQ(files_in(folder), before);

  struct Case {
    const char* output;
    const char* reason;
  };
  fs::create_directory(folder + "/sub");
  const Case cases[] = {
      {"no-such-folder/blob.x", "blob-import: no-such-folder/blob.x: cannot write: No such file or directory\n"},
      {"sub", "blob-import: sub: cannot write: not a regular file\n"},
      {"/dev/null", "blob-import: /dev/null: cannot write: not a regular file\n"},
  };
  for (const Case& c : cases) {
    const ImportRun run = run_import({"sphere.obj", "-o", c.output}, folder);
    EXPECT_EQ(run.status, 1) << c.output;
    EXPECT_EQ(run.err, c.reason);
  }
  EXPECT_TRUE(fs::is_character_file("/dev/null"));
  EXPECT_EQ(files_in(folder), std::vector<std::string>({"blob.x", "sphere.obj", "sub"}));
  EXPECT_TRUE(fs::is_empty(folder + "/sub"));

  // Once it fits, the file is replaced whole, readable as a new file would be.
  const ImportRun fits = run_import({"sphere.obj"}, folder);
  EXPECT_EQ(fits.status, 0) << fits.err;
  ReadBack back(folder + "/blob.x");
  EXPECT_EQ(back.mesh.face_count, 16 * 32 * 2 - 2 * 32);
  struct stat info;
  ASSERT_EQ(stat((folder + "/blob.x").c_str(), &info), 0);
  EXPECT_NE(info.st_mode & S_IRUSR, 0u);
  EXPECT_NE(info.st_mode & S_IWUSR, 0u);
}

}  // namespace
}  // namespace import_test
