// SPDX-License-Identifier: MIT
#pragma once
// Whether the jobs are worth their helpers now. A program that keeps them
// busy only a small share of the time (a frame loop paced by the display,
// whose frames take a fraction of the refresh) gains nothing from the
// helpers but their cost. Judged over windows of kWindowSeconds: while the
// calls fill less than kIdleShare of the time, the program runs on its own
// thread alone; once the process then uses more than kBusyShare of a core,
// the helpers come back.
//
// A pure decision: the caller hands in the clocks, so a test can lay out
// any history of calls and processor time.

namespace jobs {

class Pacing {
 public:
  static constexpr double kIdleShare = 0.10;
  static constexpr double kBusyShare = 0.40;
  static constexpr double kWindowSeconds = 0.100;

  // Whether to run on the caller's thread alone.
  bool alone() const { return alone_; }

  // A call to the jobs took `seconds`.
  void called(double seconds) { busy_ += seconds; }

  // At `now` (seconds on a steady clock) with the process having used
  // `cpu_seconds` of processor time so far: at the end of each window,
  // decides whether to run alone and starts the next window. The first
  // judgement only starts a window.
  void judge(double now, double cpu_seconds) {
    if (!started_) return restart(now, cpu_seconds);
    const double window = now - window_start_;
    if (window < kWindowSeconds) return;
    const double share = alone_ ? (cpu_seconds - cpu_start_) / window : busy_ / window;
    if (alone_ ? share > kBusyShare : share < kIdleShare) alone_ = !alone_;
    restart(now, cpu_seconds);
  }

 private:
  void restart(double now, double cpu_seconds) {
    started_ = true;
    window_start_ = now;
    busy_ = 0;
    cpu_start_ = cpu_seconds;
  }

  bool alone_ = false;
  bool started_ = false;
  double window_start_ = 0;
  double busy_ = 0;
  double cpu_start_ = 0;
};

}  // namespace jobs
