// SPDX-License-Identifier: MIT
// The desktop's thread count: the host's cores unless BLOB_THREADS names a count.

#include <gtest/gtest.h>

#include "jobs/thread_count.h"

namespace {

TEST(ThreadCount, SettingOverridesTheCoresWhenItIsACount) {
  struct Case {
    const char* setting;
    unsigned hardware;
    int expected;
    bool valid;
  };
  const Case cases[] = {
      {nullptr, 15, 15, true},  // unset: the cores
      {nullptr, 0, 1, true},    // cores unknown
      {nullptr, 1000, jobs::kMaxThreads, true},
      {"1", 15, 1, true},
      {"8", 2, 8, true},  // more than the cores, if asked
      {"256", 15, 256, true},
      {"0", 15, 15, false},
      {"257", 15, 15, false},
      {"99999999999999999999", 15, 15, false},
      {"", 15, 15, false},
      {"4x", 15, 15, false},
      {"-2", 15, 15, false},
      {" 4", 15, 15, false},
  };
  for (const Case& c : cases) {
    bool valid = !c.valid;
    EXPECT_EQ(jobs::thread_count(c.setting, c.hardware, valid), c.expected) << (c.setting ? c.setting : "unset");
    EXPECT_EQ(valid, c.valid) << (c.setting ? c.setting : "unset");
  }
}

}  // namespace
