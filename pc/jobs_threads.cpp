// The desktop's jobs: a pool of threads started on first use. Between calls
// the helpers spin a little (the frame's stages follow each other closely),
// then sleep on a futex until the next call, so an idle program costs
// nothing.

#include <algorithm>
#include <atomic>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <memory>
#include <system_error>
#include <thread>
#include <vector>

#include "pc/jobs.h"
#include "pc/thread_count.h"

namespace jobs {

namespace {

// How long a helper keeps looking for the next call before it sleeps.
constexpr auto kSpinTime = std::chrono::microseconds(20);

inline void relax() {
#if defined(__x86_64__) || defined(__i386__)
  __builtin_ia32_pause();
#endif
}

// Waits until `value` no longer holds `old`: spins for up to kSpinTime,
// then sleeps. Returns the new value.
template <class T>
T wait_for_change(const std::atomic<T>& value, T old) {
  const auto give_up = std::chrono::steady_clock::now() + kSpinTime;
  for (int round = 0;; ++round) {
    for (int i = 0; i < 64; ++i) {
      const T now = value.load(std::memory_order_acquire);
      if (now != old) return now;
      relax();
    }
    if (std::chrono::steady_clock::now() > give_up) break;
  }
  for (;;) {
    value.wait(old, std::memory_order_acquire);
    const T now = value.load(std::memory_order_acquire);
    if (now != old) return now;
  }
}

class Pool {
 public:
  explicit Pool(int threads) : slots_(new Slot[threads]) {
    // A thread the system refuses leaves the pool smaller, never broken.
    try {
      for (int h = 0; h < threads - 1; ++h) {
        threads_.emplace_back([this, h] { serve(h); });
        helpers_ = h + 1;
      }
    } catch (const std::system_error&) {
    }
  }
  ~Pool() {
    stopping_.store(true, std::memory_order_relaxed);
    for (int h = 0; h < helpers_; ++h) {
      slots_[h].calls.fetch_add(1, std::memory_order_release);
      slots_[h].calls.notify_one();
    }
    for (std::thread& thread : threads_) thread.join();
  }

  int threads() const { return helpers_ + 1; }

  void run(int count, int workers, JobFunction job, void* context) {
    int helpers = std::min(std::min(workers, count), helpers_ + 1) - 1;
    if (helpers <= 0) {
      for (int i = 0; i < count; ++i) job(context, i);
      return;
    }
    job_ = job;
    context_ = context;
    count_ = count;
    next_.store(0, std::memory_order_relaxed);
    busy_.store(helpers, std::memory_order_relaxed);
    for (int h = 0; h < helpers; ++h) {
      slots_[h].calls.fetch_add(1, std::memory_order_release);
      slots_[h].calls.notify_one();
    }
    work();
    for (int busy = busy_.load(std::memory_order_acquire); busy != 0;) busy = wait_for_change(busy_, busy);
  }

 private:
  // One helper's doorbell, on a cache line of its own.
  struct alignas(64) Slot {
    std::atomic<unsigned> calls{0};
  };

  void work() {
    for (int i; (i = next_.fetch_add(1, std::memory_order_relaxed)) < count_;) job_(context_, i);
  }

  void serve(int h) {
    unsigned seen = 0;
    for (;;) {
      seen = wait_for_change(slots_[h].calls, seen);
      if (stopping_.load(std::memory_order_relaxed)) return;
      work();
      if (busy_.fetch_sub(1, std::memory_order_acq_rel) == 1) busy_.notify_one();
    }
  }

  int helpers_ = 0;
  std::unique_ptr<Slot[]> slots_;
  std::vector<std::thread> threads_;
  std::atomic<bool> stopping_{false};

  // The call being run: written before the doorbells ring, read after.
  JobFunction job_ = nullptr;
  void* context_ = nullptr;
  int count_ = 0;
  alignas(64) std::atomic<int> next_{0};
  alignas(64) std::atomic<int> busy_{0};
};

int configured_threads() {
  static const int threads = [] {
    const char* setting = std::getenv("BLOB_THREADS");
    bool valid = true;
    const int count = thread_count(setting, std::thread::hardware_concurrency(), valid);
    if (!valid) {
      std::fprintf(stderr, "BLOB_THREADS=%s is not a thread count from 1 to %d: using %d\n", setting,
                   kMaxThreads, count);
    }
    return count;
  }();
  return threads;
}

Pool& pool() {
  static Pool the_pool(configured_threads());
  return the_pool;
}

}  // namespace

int worker_count() { return configured_threads(); }

void run_jobs(int count, int workers, JobFunction job, void* context) {
  if (count <= 0) return;
  if (workers <= 1 || count == 1) {
    for (int i = 0; i < count; ++i) job(context, i);
    return;
  }
  pool().run(count, workers, job, context);
}

}  // namespace jobs
