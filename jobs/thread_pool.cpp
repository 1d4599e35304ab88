// SPDX-License-Identifier: MIT
#include "jobs/thread_pool.h"

#include <algorithm>
#include <chrono>
#include <cmath>
#include <system_error>

#include <pthread.h>
#include <signal.h>

#if defined(__EMSCRIPTEN__)
#include <emscripten/threading.h>
#else
#include <linux/futex.h>
#include <sys/syscall.h>
#include <unistd.h>
#endif

namespace jobs {

namespace {

// How long a helper keeps looking for the next call before it sleeps.
constexpr auto kSpinTime = std::chrono::microseconds(60);

inline void relax() {
#if defined(__x86_64__) || defined(__i386__)
  __builtin_ia32_pause();
#endif
}

static_assert(sizeof(std::atomic<std::uint32_t>) == sizeof(std::uint32_t), "the futex is the atomic's word");

// Sleeps while the word at `address` holds `old`; wakes one sleeper on it.
inline void futex_wait(std::atomic<std::uint32_t>* address, std::uint32_t old) {
#if defined(__EMSCRIPTEN__)
  emscripten_futex_wait(address, old, INFINITY);
#else
  syscall(SYS_futex, address, FUTEX_WAIT_PRIVATE, old, nullptr, nullptr, 0);
#endif
}
inline void futex_wake(std::atomic<std::uint32_t>* address) {
#if defined(__EMSCRIPTEN__)
  emscripten_futex_wake(address, 1);
#else
  syscall(SYS_futex, address, FUTEX_WAKE_PRIVATE, 1, nullptr, nullptr, 0);
#endif
}

// Blocks every signal on the calling thread while alive, so that threads
// started meanwhile inherit the full mask.
class AllSignalsBlocked {
 public:
  AllSignalsBlocked() {
    sigset_t all;
    sigfillset(&all);
    pthread_sigmask(SIG_SETMASK, &all, &previous_);
  }
  ~AllSignalsBlocked() { pthread_sigmask(SIG_SETMASK, &previous_, nullptr); }
  AllSignalsBlocked(const AllSignalsBlocked&) = delete;
  AllSignalsBlocked& operator=(const AllSignalsBlocked&) = delete;

 private:
  sigset_t previous_;
};

}  // namespace

std::uint32_t ThreadPool::Signal::wait_for_change(std::uint32_t old) {
  const auto give_up = std::chrono::steady_clock::now() + kSpinTime;
  for (;;) {
    for (int i = 0; i < 64; ++i) {
      const std::uint32_t now = value.load(std::memory_order_acquire);
      if (now != old) return now;
      relax();
    }
    if (std::chrono::steady_clock::now() > give_up) break;
  }
  for (;;) {
    // Seen asleep before the value is read again: a change after the read
    // finds the flag set and wakes the futex.
    sleeping.store(true, std::memory_order_seq_cst);
    const std::uint32_t now = value.load(std::memory_order_seq_cst);
    if (now != old) {
      sleeping.store(false, std::memory_order_relaxed);
      return now;
    }
    futex_wait(&value, old);
    sleeping.store(false, std::memory_order_relaxed);
  }
}

// Called after each (seq_cst) change of the value.
void ThreadPool::Signal::wake() {
  if (sleeping.load(std::memory_order_seq_cst)) {
    futex_wake(&value);
  }
}

ThreadPool::ThreadPool(int threads, std::uint32_t calls_before)
    : doorbells_(new Signal[std::max(threads, 1)]), calls_(calls_before) {
  const AllSignalsBlocked blocked;
  // A thread the system refuses leaves the pool smaller, never broken.
  try {
    for (int k = 1; k < threads; ++k) {
      threads_.emplace_back([this, k] { serve(k); });
      helpers_ = k;
    }
  } catch (const std::system_error&) {
  }
}

ThreadPool::~ThreadPool() {
  stopping_.store(true, std::memory_order_seq_cst);
  for (int k = 1; k <= helpers_; ++k) ring(k, kStopRing);
  for (std::thread& thread : threads_) thread.join();
}

std::uint32_t ThreadPool::next_call(std::uint32_t call) {
  do ++call;
  while (call == 0 || call == kStopRing);
  return call;
}

void ThreadPool::run(int count, int workers, JobFunction job, void* context) {
  job_ = job;
  context_ = context;
  count_ = count;
  called_ = std::min(std::min(workers, count), helpers_ + 1) - 1;
  next_.store(0, std::memory_order_relaxed);
  done_.value.store(0, std::memory_order_relaxed);
  const std::uint32_t call = calls_ = next_call(calls_);
  open_.store(call, std::memory_order_seq_cst);
  ring_children(0, call);
  work();
  const auto all = std::uint32_t(count);
  for (std::uint32_t done = done_.value.load(std::memory_order_acquire); done != all;) {
    done = done_.wait_for_change(done);
  }
  open_.store(0, std::memory_order_seq_cst);
  // A helper that saw the call open may still be between its last look at
  // the jobs and leaving: a few instructions.
  while (looking_.load(std::memory_order_seq_cst) != 0) std::this_thread::yield();
}

void ThreadPool::ring(int k, std::uint32_t call) {
  doorbells_[k - 1].value.store(call, std::memory_order_seq_cst);
  doorbells_[k - 1].wake();
}

void ThreadPool::ring_children(int k, std::uint32_t call) {
  for (int child = 2 * k + 1; child <= 2 * k + 2 && child <= called_; ++child) ring(child, call);
}

void ThreadPool::work() {
  int finished = 0;
  for (int i; (i = next_.fetch_add(1, std::memory_order_relaxed)) < count_; ++finished) job_(context_, i);
  if (finished > 0 &&
      done_.value.fetch_add(std::uint32_t(finished), std::memory_order_seq_cst) + std::uint32_t(finished) ==
          std::uint32_t(count_)) {
    done_.wake();
  }
}

void ThreadPool::serve(int k) {
  std::uint32_t seen = 0;
  for (;;) {
    const std::uint32_t call = doorbells_[k - 1].wait_for_change(seen);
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

}  // namespace jobs
