// SPDX-License-Identifier: MIT
// The desktop's jobs: a pool of threads (jobs/thread_pool.h) started on first
// use. Between calls the helpers spin a little (the frame's stages follow
// each other closely), then sleep on a futex until the next call, so an idle
// program costs nothing; a paced program that keeps them mostly idle runs
// alone (jobs/pacing.h), and so does one whose frames come faster alone, as
// on a machine whose cores other processes keep busy (jobs/trial.h).

#include <time.h>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <thread>

#include "jobs/jobs.h"
#include "jobs/pacing.h"
#include "jobs/thread_count.h"
#include "jobs/thread_pool.h"
#include "jobs/trial.h"

namespace jobs {

namespace {

// Whether BLOB_THREADS set the count, which then holds for every call.
bool count_given() {
  static const bool given = std::getenv("BLOB_THREADS") != nullptr;
  return given;
}

int configured_threads() {
  static const int threads = [] {
    const char* setting = std::getenv("BLOB_THREADS");
    bool valid = true;
    const int count = thread_count(setting, std::thread::hardware_concurrency(), valid);
    if (!valid) {
      std::fprintf(stderr, "BLOB_THREADS=%s is not a thread count from 1 to %d: using %d\n", setting, kMaxThreads,
                   count);
    }
    return count;
  }();
  return threads;
}

ThreadPool& pool() {
  static ThreadPool the_pool(configured_threads());
  return the_pool;
}

double steady_seconds() {
  return std::chrono::duration<double>(std::chrono::steady_clock::now().time_since_epoch()).count();
}

// Whether the process's processor time can be read: not in the web page's
// threads, where pacing could then not tell when to bring the helpers back
// and the program would stay alone; there every frame uses the workers.
bool process_time_known() {
  static const bool known = [] {
    timespec now{};
    return clock_gettime(CLOCK_PROCESS_CPUTIME_ID, &now) == 0;
  }();
  return known;
}

double process_seconds() {
  timespec now{};
  clock_gettime(CLOCK_PROCESS_CPUTIME_ID, &now);
  return double(now.tv_sec) + 1e-9 * double(now.tv_nsec);
}

Pacing pacing;
Trial trial;

}  // namespace

int worker_count() {
  if (configured_threads() == 1) return 1;
  const double now = steady_seconds();
  trial.called(now);
  if (trial.alone()) return 1;
  if (count_given() || !process_time_known()) return configured_threads();
  pacing.judge(now, process_seconds());
  return pacing.alone() ? 1 : configured_threads();
}

int most_workers() { return configured_threads(); }

void run_jobs(int count, int workers, JobFunction job, void* context) {
  if (count <= 0) return;
  if (workers <= 1 || count == 1 || pool().helpers() == 0) {
    for (int i = 0; i < count; ++i) job(context, i);
    return;
  }
  if (count_given()) {
    pool().run(count, workers, job, context);
    return;
  }
  const double start = steady_seconds();
  pool().run(count, workers, job, context);
  pacing.called(steady_seconds() - start);
}

}  // namespace jobs
