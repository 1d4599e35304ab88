// SPDX-License-Identifier: MIT
#include "web/page_clock.h"

#include <algorithm>

#include "web/settings.h"

namespace web {

PageClock::PageClock(int64_t wall_ns) : last_frame_wall_(wall_ns), mark_wall_(wall_ns) {}

int64_t PageClock::now(int64_t wall_ns) const { return mark_time_ + std::max<int64_t>(0, wall_ns - mark_wall_); }

void PageClock::animation_frame(int64_t wall_ns) {
  const int64_t step = paused_ ? 0 : std::clamp<int64_t>(wall_ns - last_frame_wall_, 0, kMaxAnimationStepNs);
  paused_ = false;
  last_frame_wall_ = wall_ns;
  granted_ += step;
}

bool PageClock::reach(int64_t deadline, int64_t wall_ns) {
  if (deadline > granted_) return false;
  // The waiting program last read a time before `deadline`: from there on
  // the clock runs from `deadline`, whenever the page got to wake it.
  mark_time_ = deadline;
  mark_wall_ = wall_ns;
  return true;
}

}  // namespace web
