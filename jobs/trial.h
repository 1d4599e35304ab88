// SPDX-License-Identifier: MIT
#pragma once
// Whether the helpers make the frames faster now. On a machine whose cores
// are all taken by other processes, a helper that took a job may not run for
// a whole time slice, and every call waits for it: the frames on several
// threads then come slower than on the caller's alone. So from time to time
// the other choice is tried for a short probe, and kept when its calls come
// faster: after a window with the helpers, a probe of kProbeSeconds alone;
// every kAloneSeconds alone, a probe of kProbeSeconds with them. The window
// with the helpers starts at kFirstSharedSeconds, so that a program started
// on a busy machine soon finds out, and doubles each time the helpers win, up
// to kSharedSeconds, and to at least kSharedPerProbe times the probe they
// won (a probe lasts at least one call, and one call alone on a big mesh
// takes long). The other choice must be faster by more than kMargin to be
// taken.
//
// A pure decision: the caller hands in the clock at each call (once a
// frame), so a test can lay out any history of frame times.

namespace jobs {

class Trial {
 public:
  static constexpr double kFirstSharedSeconds = 0.05;
  static constexpr double kSharedSeconds = 2.0;
  static constexpr double kAloneSeconds = 0.5;
  static constexpr double kProbeSeconds = 0.01;
  static constexpr double kMargin = 0.05;
  static constexpr double kSharedPerProbe = 100;

  // Whether to run on the caller's thread alone until the next call.
  bool alone() const { return alone_ != probing_; }

  // A call at `now` (seconds on a steady clock): the time since the last
  // call is what the choice then made took.
  void called(double now) {
    if (!started_) {
      started_ = true;
      start_window(now);
      return;
    }
    calls_ += 1;
    const double window = now - window_start_;
    if (probing_) {
      if (window < kProbeSeconds) return;
      const double probe = window / calls_;
      // Faster by the margin: the probe's choice becomes the choice.
      if (probe < kept_interval_ * (1.0 - kMargin)) {
        alone_ = !alone_;
        shared_window_ = kFirstSharedSeconds;
      } else if (!alone_) {
        // At most one part in kSharedPerProbe of the time on a losing probe,
        // however long its calls take.
        const double doubled = shared_window_ * 2 < kSharedSeconds ? shared_window_ * 2 : kSharedSeconds;
        shared_window_ = doubled > window * kSharedPerProbe ? doubled : window * kSharedPerProbe;
      }
      probing_ = false;
      start_window(now);
      return;
    }
    if (window < (alone_ ? kAloneSeconds : shared_window_)) return;
    kept_interval_ = window / calls_;
    probing_ = true;
    start_window(now);
  }

 private:
  void start_window(double now) {
    window_start_ = now;
    calls_ = 0;
  }

  bool started_ = false;
  bool alone_ = false;    // the choice kept
  bool probing_ = false;  // trying the other one
  double window_start_ = 0;
  double calls_ = 0;
  double kept_interval_ = 0;  // the kept choice's time per call over its last window
  double shared_window_ = kFirstSharedSeconds;
};

}  // namespace jobs
