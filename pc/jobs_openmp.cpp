// Jobs on OpenMP (measured against the pool).
#include <omp.h>
#include <cstdlib>
#include <thread>
#include "pc/jobs.h"
#include "pc/thread_count.h"
namespace jobs {
int worker_count() {
  // Worked out once, on the first call; valid is discarded, so an unusable setting falls back to
  // the core count silently.
  static const int threads = [] { bool valid; return thread_count(std::getenv("BLOB_THREADS"), std::thread::hardware_concurrency(), valid); }();
  return threads;
}
void run_jobs(int count, int workers, JobFunction job, void* context) {
  if (workers <= 1 || count <= 1) { for (int i = 0; i < count; ++i) job(context, i); return; }
  // No more threads than jobs: 8 workers with 3 jobs ask for 3.
  const int threads = workers < count ? workers : count;
#pragma omp parallel for num_threads(threads) schedule(dynamic, 1)
  for (int i = 0; i < count; ++i) job(context, i);
}
}
