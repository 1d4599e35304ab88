// SPDX-License-Identifier: MIT
#include "machine/clock.h"

namespace machine {

namespace {

// 1 s = kDotClockHz ticks = 1e9 ns; 25,175,000 / 1e9 = 1007 / 40000.
constexpr int64_t kTicksPerNsNumerator = 1007;
constexpr int64_t kTicksPerNsDenominator = 40000;

// Whole ticks in `ns` >= 0 (rounded down); split so that nothing overflows.
DotTicks ticks_in(int64_t ns) {
  return ns / kTicksPerNsDenominator * kTicksPerNsNumerator +
         ns % kTicksPerNsDenominator * kTicksPerNsNumerator / kTicksPerNsDenominator;
}

// Nanoseconds until tick `t` >= 0 has begun (rounded up).
int64_t ns_until(DotTicks t) {
  return t / kTicksPerNsNumerator * kTicksPerNsDenominator +
         (t % kTicksPerNsNumerator * kTicksPerNsDenominator + kTicksPerNsNumerator - 1) / kTicksPerNsNumerator;
}

}  // namespace

MachineClock::MachineClock(Clock kind, FrontEnd& front_end)
    : kind_(kind), front_end_(front_end), start_(front_end.now()) {}

DotTicks MachineClock::now() const {
  if (kind_ == Clock::virtual_time) return virtual_now_;
  const auto elapsed = front_end_.now() - start_;
  return ticks_in(std::chrono::duration_cast<std::chrono::nanoseconds>(elapsed).count());
}

void MachineClock::wait_until(DotTicks t) {
  if (kind_ == Clock::virtual_time) {
    if (t > virtual_now_) virtual_now_ = t;
    return;
  }
  if (t > now()) front_end_.sleep_until(start_ + std::chrono::nanoseconds(ns_until(t)));
}

void MachineClock::let_time_pass(DotTicks ticks) {
  if (kind_ == Clock::virtual_time && ticks > 0) virtual_now_ += ticks;
}

}  // namespace machine
