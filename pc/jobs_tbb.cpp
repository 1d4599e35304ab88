// Jobs on oneTBB (measured against the pool).
#include <tbb/parallel_for.h>
#include <tbb/task_arena.h>
#include <tbb/global_control.h>
#include <cstdlib>
#include <memory>
#include <thread>
#include <vector>
#include "pc/jobs.h"
#include "pc/thread_count.h"
namespace jobs {
int worker_count() {
  static const int threads = [] { bool valid; return thread_count(std::getenv("BLOB_THREADS"), std::thread::hardware_concurrency(), valid); }();
  return threads;
}
void run_jobs(int count, int workers, JobFunction job, void* context) {
  if (workers <= 1 || count <= 1) { for (int i = 0; i < count; ++i) job(context, i); return; }
  // Arenas are built on first use and kept, indexed by worker count, hence the + 1; the unlocked
  // cache relies on run_jobs having one caller at a time.
  static std::vector<std::unique_ptr<tbb::task_arena>> arenas(worker_count() + 1);
  // Keeps the index below inside the vector.
  if (workers > worker_count()) workers = worker_count();
  if (!arenas[workers]) arenas[workers] = std::make_unique<tbb::task_arena>(workers);
  arenas[workers]->execute([&] {
    // Grain 1 with simple_partitioner splits the range down to single indices, evening out uneven
    // jobs.
    tbb::parallel_for(0, count, 1, [&](int i) { job(context, i); }, tbb::simple_partitioner());
  });
}
}
