// SPDX-License-Identifier: MIT
// Starting a program while another thread holds a lock that the C library
// takes: the child must not wait for it.

#include <gtest/gtest.h>

#include <atomic>
#include <cstdlib>
#include <filesystem>
#include <thread>

#include "tests/support/run_process.h"

namespace {

// The other thread takes the environment's lock over and over (unsetenv of
// a name that is not there changes nothing else): a child that touched the
// environment between fork and exec would, now and then, wait for a lock
// that no thread of its own will ever release.
TEST(RunProcess, StartsWhileAnotherThreadHoldsTheEnvironmentLock) {
  const std::string folder = std::filesystem::current_path().string();
  std::atomic<bool> done{false};
  std::thread busy([&] {
    while (!done) unsetenv("BLOB_TEST_NOT_SET");
  });
  int finished = 0;
  for (int i = 0; i < 100; ++i) {
    const test::ProcessRun run = test::run_process("/bin/sh", {"-c", "echo \"$BLOB_TEST_EXTRA${DISPLAY:-}\""}, folder,
                                                   -1, 5, 0, "", {"BLOB_TEST_EXTRA=ran"});
    if (run.status != 0 || run.out != "ran\n") {
      ADD_FAILURE() << "run " << i << ": status " << run.status << ", " << run.err << run.out;
      break;
    }
    ++finished;
  }
  done = true;
  busy.join();
  EXPECT_EQ(finished, 100);
}

}  // namespace
