// SPDX-License-Identifier: MIT
#pragma once
// The desktop's pool of threads behind the jobs (jobs/jobs.h): the caller's
// thread and helper threads 1 ... helpers, each helper with a doorbell.
//
// A call is open while its jobs are being taken: the caller rings helpers
// 1 and 2, helper k rings 2k + 1 and 2k + 2, and whoever is awake takes the
// next job. The caller returns once every job is done and no helper is
// still looking at the call: a helper that wakes too late finds the call
// closed and does nothing, so none is waited for that took no job.
//
// Memory ordering (the contract every atomic below keeps):
// - Publishing a call: the caller writes job_, context_, count_, called_
//   and resets next_ and done_ with plain or relaxed stores, then stores the
//   call's number into open_ and each doorbell with seq_cst. A helper reads
//   its doorbell (acquire), then open_ (seq_cst); seeing the number there
//   makes every earlier write of the caller visible to it.
// - Taking jobs: next_.fetch_add is relaxed: it only hands out distinct
//   indices; the job's fields were published by the open.
// - Results: each thread adds what it finished to done_ with seq_cst
//   (a release); the caller's acquire load of done_ reaching count makes
//   every job's writes visible to it before run() returns.
// - Closing: open_ = 0, then the caller waits for looking_ to read 0. Both
//   are seq_cst, and so are the helper's looking_ increment and its read of
//   open_: a store-load pair in each thread, which only sequential
//   consistency orders. Either the helper's increment comes first and the
//   caller waits for it, or the close comes first and the helper sees it.
// - Doorbells: the sleeping flag and the value are a store-load pair on both
//   sides (Signal::wait_for_change and Signal::wake), seq_cst for the same
//   reason, so a change is never missed by a sleeper.
//
// Call numbers are unsigned 32-bit and wrap: 0 is never a call (a doorbell
// and open_ start there, and open_ holds it between calls) and neither is
// kStopRing (what the destructor rings with, which must differ from every
// helper's last call so that it wakes), so after 2^32 - 3 calls the count
// goes round without either ever being used for a call.
//
// Helpers start with every signal blocked: signals go to the program's own
// threads, which process_end/shutdown.h relies on.

#include <atomic>
#include <cstdint>
#include <memory>
#include <thread>
#include <vector>

#include "jobs/jobs.h"

namespace jobs {

class ThreadPool {
 public:
  // Starts threads - 1 helpers (fewer when the system refuses some); the
  // first call gets the number after `calls_before` (tests start near the
  // wrap).
  explicit ThreadPool(int threads, std::uint32_t calls_before = 0);
  ~ThreadPool();
  ThreadPool(const ThreadPool&) = delete;
  ThreadPool& operator=(const ThreadPool&) = delete;

  int helpers() const { return helpers_; }

  // job(context, i) for every i below count, on the caller and up to
  // workers - 1 helpers; returns when all are done. One caller at a time.
  void run(int count, int workers, JobFunction job, void* context);

  // The number the last call had (0 before the first).
  std::uint32_t last_call() const { return calls_; }

  static constexpr std::uint32_t kStopRing = 0xFFFFFFFFu;

  // A value one thread waits on to change and another changes: the waiter
  // spins for a little while, then sleeps on a futex, and the changer makes
  // the system call only when the waiter sleeps.
  struct alignas(64) Signal {
    std::atomic<std::uint32_t> value{0};
    std::atomic<bool> sleeping{false};

    std::uint32_t wait_for_change(std::uint32_t old);
    void wake();
  };

 private:
  static std::uint32_t next_call(std::uint32_t call);
  void ring(int k, std::uint32_t call);
  void ring_children(int k, std::uint32_t call);
  void work();
  void serve(int k);

  int helpers_ = 0;
  std::unique_ptr<Signal[]> doorbells_;  // helper k's at k - 1: the last call it was rung for
  std::vector<std::thread> threads_;
  std::atomic<bool> stopping_{false};

  // The open call: written before it opens, read while it is.
  JobFunction job_ = nullptr;
  void* context_ = nullptr;
  int count_ = 0;
  int called_ = 0;                                  // helpers rung
  std::uint32_t calls_ = 0;                         // the caller's last call number
  alignas(64) std::atomic<std::uint32_t> open_{0};  // the open call's number, 0 between calls
  alignas(64) std::atomic<int> next_{0};            // the next job to take
  alignas(64) std::atomic<int> looking_{0};         // helpers looking at a call
  Signal done_;                                     // jobs finished
};

}  // namespace jobs
