// SPDX-License-Identifier: MIT
#pragma once
// The page's time, which the stand-in PC's real-time clock follows.
//
// A page runs only when the browser calls it, at most once per display
// refresh (requestAnimationFrame), and not at all while hidden. So the page
// grants time at each animation frame: as much as passed since the one
// before, none for a pause, at most kMaxAnimationStepNs for a stall. A wait
// that ends within the granted time returns at once with the clock at its
// end, and from there the program's time runs with the wall clock, as the
// program works. Every retrace that fell due since the last animation
// frame thus runs before the page draws: 70.086 frames a second whatever
// the display's rate, none while hidden, and no rush to catch up after.
//
// Times are nanoseconds: `wall_ns` on the page's monotonic clock
// (performance.now()), the others since the clock started.

#include <cstdint>

namespace web {

class PageClock {
 public:
  // Time 0 at `wall_ns`; nothing granted yet.
  explicit PageClock(int64_t wall_ns);

  // The program's time at `wall_ns`.
  int64_t now(int64_t wall_ns) const;

  // An animation frame at `wall_ns`: grants the time since the previous one
  // (or since the start, or nothing after pause()), at most kMaxAnimationStepNs.
  void animation_frame(int64_t wall_ns);

  // The page was hidden: the next animation frame grants nothing.
  void pause() { paused_ = true; }

  // A wait until `deadline`, later than any time the program has read: true
  // when the granted time reaches it, and the clock then reads `deadline` at
  // `wall_ns` (and runs on from there); false when it must wait for
  // animation frames.
  bool reach(int64_t deadline, int64_t wall_ns);

  // How far the program may run: the time granted so far.
  int64_t granted() const { return granted_; }

 private:
  int64_t granted_ = 0;
  int64_t last_frame_wall_;
  int64_t mark_time_ = 0;  // the clock read mark_time_ at mark_wall_
  int64_t mark_wall_;
  bool paused_ = false;
};

}  // namespace web
