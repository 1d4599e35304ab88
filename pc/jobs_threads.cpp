// The desktop's jobs: a pool of threads started on first use. Between calls
// the helpers spin a little (the frame's stages follow each other closely),
// then sleep on a futex until the next call, so an idle program costs
// nothing.

#include <algorithm>
#include <atomic>
#include <chrono>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <memory>
#include <system_error>
#include <thread>
#include <time.h>
#include <vector>

#if defined(__EMSCRIPTEN__)
#include <emscripten/threading.h>
#else
#include <linux/futex.h>
#include <sys/syscall.h>
#include <unistd.h>
#endif

#include "pc/jobs.h"
#include "pc/thread_count.h"

namespace jobs {

namespace {

// How long a helper keeps looking for the next call before it sleeps.
constexpr auto kSpinTime = std::chrono::microseconds(60);

// Sleeps while the int at `address` holds `old`; wakes one sleeper on it.
inline void futex_wait(std::atomic<int>* address, int old) {
#if defined(__EMSCRIPTEN__)
  emscripten_futex_wait(address, old, INFINITY);
#else
  syscall(SYS_futex, address, FUTEX_WAIT_PRIVATE, old, nullptr, nullptr, 0);
#endif
}
inline void futex_wake(std::atomic<int>* address) {
#if defined(__EMSCRIPTEN__)
  emscripten_futex_wake(address, 1);
#else
  syscall(SYS_futex, address, FUTEX_WAKE_PRIVATE, 1, nullptr, nullptr, 0);
#endif
}

inline void relax() {
#if defined(__x86_64__) || defined(__i386__)
  __builtin_ia32_pause();
#endif
}

// A value one thread waits on to change and another changes: the waiter
// spins for up to kSpinTime, then sleeps on a futex, and the changer makes
// the system call only when the waiter sleeps.
struct alignas(64) Signal {
  std::atomic<int> value{0};
  std::atomic<bool> sleeping{false};

  // Returns the value once it no longer holds `old`.
  int wait_for_change(int old) {
    const auto give_up = std::chrono::steady_clock::now() + kSpinTime;
    for (;;) {
      for (int i = 0; i < 64; ++i) {
        const int now = value.load(std::memory_order_acquire);
        if (now != old) return now;
        relax();
      }
      if (std::chrono::steady_clock::now() > give_up) break;
    }
    for (;;) {
      // Seen asleep before the value is read again: a change after the read
      // finds the flag set and wakes the futex.
      sleeping.store(true, std::memory_order_seq_cst);
      const int now = value.load(std::memory_order_seq_cst);
      if (now != old) {
        sleeping.store(false, std::memory_order_relaxed);
        return now;
      }
      futex_wait(&value, old);
      sleeping.store(false, std::memory_order_relaxed);
    }
  }

  // Wakes the waiter if it sleeps; called after each change of the value
  // (a sequentially consistent one).
  void wake() {
    if (sleeping.load(std::memory_order_seq_cst)) {
      futex_wake(&value);
    }
  }
};
static_assert(sizeof(std::atomic<int>) == sizeof(int), "the futex is the atomic's int");

// The pool: the caller's thread and helper threads 1 ... helpers, each with
// a doorbell. A call is open while its jobs are being taken; the caller
// rings helpers 1 and 2, helper k rings 2k + 1 and 2k + 2, and whoever is
// awake takes the next job. The caller returns once every job is done and
// no helper is still looking at the call: a helper that wakes too late finds
// the call closed and does nothing, so none is waited for that took no job.
class Pool {
 public:
  explicit Pool(int threads) : doorbells_(new Signal[threads]) {
    // A thread the system refuses leaves the pool smaller, never broken.
    try {
      for (int k = 1; k < threads; ++k) {
        threads_.emplace_back([this, k] { serve(k); });
        helpers_ = k;
      }
    } catch (const std::system_error&) {
    }
  }
  ~Pool() {
    stopping_.store(true, std::memory_order_seq_cst);
    for (int k = 1; k <= helpers_; ++k) ring(k, -1);
    for (std::thread& thread : threads_) thread.join();
  }

  int helpers() const { return helpers_; }

  void run(int count, int workers, JobFunction job, void* context) {
    job_ = job;
    context_ = context;
    count_ = count;
    called_ = std::min(std::min(workers, count), helpers_ + 1) - 1;
    next_.store(0, std::memory_order_relaxed);
    done_.value.store(0, std::memory_order_relaxed);
    const int call = ++calls_;
    open_.store(call, std::memory_order_seq_cst);
    ring_children(0, call);
    work();
    for (int done = done_.value.load(std::memory_order_acquire); done != count;) done = done_.wait_for_change(done);
    open_.store(0, std::memory_order_seq_cst);
    // A helper that saw the call open may still be between its last look at
    // the jobs and leaving: a few instructions.
    while (looking_.load(std::memory_order_seq_cst) != 0) std::this_thread::yield();
  }

 private:
  // Rings helper k for call `call`.
  void ring(int k, int call) {
    doorbells_[k - 1].value.store(call, std::memory_order_seq_cst);
    doorbells_[k - 1].wake();
  }

  void ring_children(int k, int call) {
    for (int child = 2 * k + 1; child <= 2 * k + 2 && child <= called_; ++child) ring(child, call);
  }

  void work() {
    int finished = 0;
    for (int i; (i = next_.fetch_add(1, std::memory_order_relaxed)) < count_; ++finished) job_(context_, i);
    if (finished > 0 && done_.value.fetch_add(finished, std::memory_order_seq_cst) + finished == count_) {
      done_.wake();
    }
  }

  void serve(int k) {
    int seen = 0;
    for (;;) {
      const int call = doorbells_[k - 1].wait_for_change(seen);
      seen = call;
      if (stopping_.load(std::memory_order_seq_cst)) return;
      looking_.fetch_add(1, std::memory_order_seq_cst);
      if (open_.load(std::memory_order_seq_cst) == call) {
        ring_children(k, call);
        work();
      }
      looking_.fetch_sub(1, std::memory_order_seq_cst);
    }
  }

  int helpers_ = 0;
  std::unique_ptr<Signal[]> doorbells_;  // helper k's at k - 1: the last call it was rung for
  std::vector<std::thread> threads_;
  std::atomic<bool> stopping_{false};

  // The open call: written before it opens, read while it is.
  JobFunction job_ = nullptr;
  void* context_ = nullptr;
  int count_ = 0;
  int called_ = 0;  // helpers rung
  int calls_ = 0;   // calls so far, the caller's count
  alignas(64) std::atomic<int> open_{0};  // the open call's number, 0 between calls
  alignas(64) std::atomic<int> next_{0};  // the next job to take
  alignas(64) std::atomic<int> looking_{0};  // helpers looking at a call
  Signal done_;  // jobs finished
};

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

// A program that keeps the jobs busy only a small share of the time (a
// frame loop paced by the display, whose frames take a fraction of the
// refresh) gains nothing from the helpers but their cost. Judged at each
// worker_count() (the program asks once a frame) over windows of kWindow:
// while the calls fill less than kIdleShare of the time, worker_count()
// answers 1, and the program runs on its own thread alone; once the
// process then uses more than kBusyShare of a core, the helpers come back.
// Unless BLOB_THREADS set the count, or the process's processor time cannot
// be read (the web page's threads): the judge could then not tell when to
// bring the helpers back, and the program would stay alone.
constexpr double kIdleShare = 0.10;
constexpr double kBusyShare = 0.40;
constexpr auto kWindow = std::chrono::milliseconds(100);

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

class Pacing {
 public:
  bool alone() const { return alone_; }

  void called(std::chrono::steady_clock::duration time) { busy_ += time; }

  // Decides at the end of each window whether to run alone.
  void judge() {
    const auto now = std::chrono::steady_clock::now();
    if (window_start_ == std::chrono::steady_clock::time_point{}) return restart(now);
    const double window = std::chrono::duration<double>(now - window_start_).count();
    if (window < std::chrono::duration<double>(kWindow).count()) return;
    const double share = alone_ ? (process_seconds() - cpu_start_) / window
                                : std::chrono::duration<double>(busy_).count() / window;
    if (alone_ ? share > kBusyShare : share < kIdleShare) alone_ = !alone_;
    restart(now);
  }

 private:
  void restart(std::chrono::steady_clock::time_point now) {
    window_start_ = now;
    busy_ = {};
    cpu_start_ = process_seconds();
  }

  bool alone_ = false;
  std::chrono::steady_clock::time_point window_start_{};
  std::chrono::steady_clock::duration busy_{};
  double cpu_start_ = 0;
};
Pacing pacing;

}  // namespace

int worker_count() {
  if (count_given() || configured_threads() == 1 || !process_time_known()) return configured_threads();
  pacing.judge();
  return pacing.alone() ? 1 : configured_threads();
}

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
  const auto start = std::chrono::steady_clock::now();
  pool().run(count, workers, job, context);
  pacing.called(std::chrono::steady_clock::now() - start);
}

}  // namespace jobs
