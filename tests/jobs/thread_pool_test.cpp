// SPDX-License-Identifier: MIT
// The pool itself: calls across the wrap of the call count, and helpers
// that never take a signal meant for the program.

#include <gtest/gtest.h>

#include <atomic>
#include <cstdint>
#include <ctime>
#include <vector>

#include <pthread.h>
#include <signal.h>

#include "jobs/thread_pool.h"

namespace {

// Runs `calls` calls of 40 jobs on every worker and checks that each call
// ran each of its jobs once, with none of an earlier call.
void expect_calls_whole(jobs::ThreadPool& pool, int calls) {
  std::vector<std::atomic<int>> runs(40);
  struct Context {
    std::vector<std::atomic<int>>* runs;
  } context{&runs};
  for (int call = 0; call < calls; ++call) {
    for (auto& r : runs) r.store(0, std::memory_order_relaxed);
    pool.run(
        40, pool.helpers() + 1,
        [](void* c, int i) { (*static_cast<Context*>(c)->runs)[i].fetch_add(1, std::memory_order_relaxed); }, &context);
    for (int i = 0; i < 40; ++i) ASSERT_EQ(runs[i].load(), 1) << "job " << i << " of call " << pool.last_call();
    ASSERT_NE(pool.last_call(), 0u);
    ASSERT_NE(pool.last_call(), jobs::ThreadPool::kStopRing);
  }
}

TEST(ThreadPool, CallsGoOnAcrossTheWrapOfTheirCount) {
  // Started a few calls before the count wraps: the calls that would be
  // numbered 0 (between calls) or the stop ring are skipped, every call
  // stays whole, and the pool still stops (its destructor joins).
  for (std::uint32_t before : {0xFFFFFFF0u, 0x7FFFFFF0u}) {
    jobs::ThreadPool pool(4, before);
    ASSERT_GT(pool.helpers(), 0);
    expect_calls_whole(pool, 40);
  }
  // The stop ring right after the last call number a helper saw.
  jobs::ThreadPool pool(3, 0xFFFFFFFDu);
  expect_calls_whole(pool, 1);
  EXPECT_EQ(pool.last_call(), 0xFFFFFFFEu);
}

TEST(ThreadPool, HelpersStartWithEverySignalBlocked) {
  // Signals meant for the program (Ctrl+C, a terminal's SIGWINCH) must reach
  // its own threads, whose handlers give the host back; a helper that took
  // one would run the handler beside a frame. The caller's job waits until
  // a helper has taken one.
  struct Context {
    pthread_t caller;
    std::atomic<int> helper_jobs{0};
    std::atomic<int> unblocked{0};
  } context{pthread_self()};
  jobs::ThreadPool pool(6);
  ASSERT_GT(pool.helpers(), 0);
  for (int call = 0; call < 5; ++call) {
    pool.run(
        pool.helpers() + 1, pool.helpers() + 1,
        [](void* c, int) {
          auto& context = *static_cast<Context*>(c);
          if (pthread_equal(pthread_self(), context.caller)) {
            for (int wait = 0; wait < 5000 && context.helper_jobs.load() == 0; ++wait) {
              struct timespec pause {
                0, 1000000
              };
              nanosleep(&pause, nullptr);
            }
            return;
          }
          context.helper_jobs.fetch_add(1);
          sigset_t mask;
          pthread_sigmask(SIG_BLOCK, nullptr, &mask);
          for (int signal : {SIGINT, SIGTERM, SIGHUP, SIGWINCH, SIGUSR1, SIGALRM, SIGRTMIN}) {
            if (!sigismember(&mask, signal)) context.unblocked.fetch_add(1);
          }
        },
        &context);
  }
  EXPECT_GT(context.helper_jobs.load(), 0);
  EXPECT_EQ(context.unblocked.load(), 0);
  // The caller's own mask is as it was.
  sigset_t mask;
  pthread_sigmask(SIG_BLOCK, nullptr, &mask);
  EXPECT_FALSE(sigismember(&mask, SIGINT));
}

}  // namespace
