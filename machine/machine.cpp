// SPDX-License-Identifier: MIT
#include "machine/machine.h"

#include <optional>

#include "machine/bus.h"
#include "machine/pc.h"

namespace machine {

namespace {
// The one PC that power_on builds; static, as it holds a screen's worth of bytes.
std::optional<Pc> the_pc;
}  // namespace

void power_on(FrontEnd& front_end, Clock clock) {
  power_off();
  the_pc.emplace(front_end, clock);
  attach_bus(&*the_pc);
}

void power_off() {
  if (!the_pc) return;
  attach_bus(nullptr);
  the_pc.reset();
}

}  // namespace machine
