// SPDX-License-Identifier: MIT
// The jobs: every index run exactly once and finished before run_jobs returns.

#include <gtest/gtest.h>

#include <atomic>
#include <cstdlib>
#include <vector>

#include "jobs/jobs.h"

namespace {

// A fixed thread count, as BLOB_THREADS gives, set before the first call:
// the jobs then never fall back to the caller's thread alone between tests.
const int kFixedThreads = setenv("BLOB_THREADS", "4", 0);

TEST(Jobs, EveryIndexRunsOnceBeforeTheCallReturns) {
  // More and fewer jobs than workers, more workers than the pool has, and
  // many calls in a row: a call must never see a job of the one before it.
  const int all = jobs::most_workers();
  ASSERT_GE(all, 1);
  ASSERT_LE(jobs::worker_count(), all);
  std::vector<std::atomic<int>> runs(200);
  for (int workers : {1, 2, all, all + 3}) {
    for (int count : {0, 1, 2, 3, all, 2 * all + 1, 200}) {
      for (int call = 1; call <= 300; ++call) {
        for (auto& r : runs) r.store(0, std::memory_order_relaxed);
        auto job = [&](int i) { runs[i].fetch_add(1, std::memory_order_relaxed); };
        jobs::run_jobs(count, workers, job);
        int wrong = 0;
        for (int i = 0; i < 200; ++i) wrong += runs[i].load(std::memory_order_relaxed) != (i < count ? 1 : 0);
        ASSERT_EQ(wrong, 0) << count << " jobs on " << workers << " workers, call " << call;
      }
    }
  }
}

TEST(Jobs, UnevenJobsAllFinish) {
  // A few long jobs among short ones: the call waits for the last.
  std::atomic<long> sum{0};
  auto job = [&](int i) {
    long local = 0;
    for (long k = 0; k < (i % 5 == 0 ? 200000 : 10); ++k) local += k % 7;
    sum.fetch_add(local + 1, std::memory_order_relaxed);
  };
  for (int call = 0; call < 50; ++call) {
    sum = 0;
    jobs::run_jobs(23, jobs::worker_count(), job);
    long expected = 0;
    for (int i = 0; i < 23; ++i) {
      long local = 0;
      for (long k = 0; k < (i % 5 == 0 ? 200000 : 10); ++k) local += k % 7;
      expected += local + 1;
    }
    ASSERT_EQ(sum.load(), expected);
  }
}

}  // namespace
