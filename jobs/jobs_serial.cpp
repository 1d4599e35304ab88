// SPDX-License-Identifier: MIT
// The jobs where there is one thread: each runs in turn on the caller's.

#include "jobs/jobs.h"

namespace jobs {

int worker_count() { return 1; }

int most_workers() { return 1; }

void run_jobs(int count, int, JobFunction job, void* context) {
  for (int i = 0; i < count; ++i) job(context, i);
}

}  // namespace jobs
