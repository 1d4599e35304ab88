#include "web/page_clock.h"

#include <algorithm>

#include "web/settings.h"

namespace web {

PageClock::PageClock(int64_t wall_ns) : last_frame_wall_(wall_ns), mark_wall_(wall_ns) {}

int64_t PageClock::now(int64_t wall_ns) const {
  return std::min(mark_time_ + std::max<int64_t>(0, wall_ns - mark_wall_), granted_);
}

void PageClock::animation_frame(int64_t wall_ns) {
  const int64_t step = paused_ ? 0 : std::clamp<int64_t>(wall_ns - last_frame_wall_, 0, kMaxAnimationStepNs);
  paused_ = false;
  last_frame_wall_ = wall_ns;
  granted_ += step;
}

bool PageClock::reach(int64_t deadline, int64_t wall_ns) {
  if (deadline > granted_) return false;
  mark_time_ = std::max(deadline, now(wall_ns));
  mark_wall_ = wall_ns;
  return true;
}

}  // namespace web
