// SPDX-License-Identifier: MIT
#pragma once
// Work spread over the host's processor cores: the only way the program runs
// anything side by side. Each build links one implementation: a pool of
// threads on the desktop, a plain loop where there is one thread (DOS, the
// web page).
//
//   worker_count   threads available to run jobs, the caller's included
//   most_workers   the most worker_count ever answers
//   run_jobs       job(i) for every i in [0, count), returns when all are done
//   part_start     where part i of a count cut into parts begins

#include <cstdint>

namespace jobs {

// The workers worth using now, at least 1: asked once a frame, the answer
// may change between frames. The desktop's is the host's core count, or
// BLOB_THREADS when that names a count, and 1 while a paced program keeps
// them mostly idle (unless BLOB_THREADS is set) or while the frames come
// faster on one thread; 1 where there are no threads.
int worker_count();

// The most workers worker_count() answers: what to set working space aside
// for, once, whatever the count is at that moment.
int most_workers();

using JobFunction = void (*)(void* context, int index);

// Calls job(context, i) once for every i in [0, count), on at most `workers`
// threads (the caller's one of them, never more than worker_count()), in any
// order and side by side, and returns when every call has returned. The
// calls take indices as they become free, so jobs of uneven size even out.
// Called from one thread at a time; a job must not call run_jobs.
void run_jobs(int count, int workers, JobFunction job, void* context);

// The first of the items [0, count) that part `part` of `parts` nearly
// equal parts takes; part `parts` starts at count.
constexpr int32_t part_start(int32_t count, int part, int parts) { return int32_t(int64_t(count) * part / parts); }

// The same for any callable taking the index.
template <class Job>
void run_jobs(int count, int workers, Job& job) {
  run_jobs(
      count, workers, [](void* context, int index) { (*static_cast<Job*>(context))(index); }, &job);
}

}  // namespace jobs
