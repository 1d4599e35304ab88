// SPDX-License-Identifier: MIT
#pragma once
// The PC's sense of time: the wall clock, or a virtual one that moves only
// when the PC waits.

#include <chrono>

#include "machine/front_end.h"
#include "machine/vga_status.h"

namespace machine {

enum class Clock {
  real_time,     // the retrace follows the wall clock; waits sleep
  virtual_time,  // each status poll moves time to the retrace bit's next change
};

class MachineClock {
 public:
  // Starts at 0 now. In real time the front end does the sleeping.
  MachineClock(Clock kind, FrontEnd& front_end);

  Clock kind() const { return kind_; }

  // The current time.
  DotTicks now() const;

  // Returns at time `t`: sleeps in real time (returning a little late is
  // allowed), moves the clock to `t` in virtual time. Earlier times return at once.
  void wait_until(DotTicks t);

  // Virtual time only: moves the clock `ticks` >= 0 forward, as if the CPU
  // had been busy that long. In real time time passes by itself.
  void let_time_pass(DotTicks ticks);

 private:
  Clock kind_;
  FrontEnd& front_end_;
  std::chrono::steady_clock::time_point start_;
  DotTicks virtual_now_ = 0;
};

}  // namespace machine
