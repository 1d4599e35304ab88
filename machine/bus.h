// SPDX-License-Identifier: MIT
#pragma once
// What answers inp, outp and interrupt: the stand-in PC, or a test's fake.

#include <cstdint>

#include "pc/pc_interface.h"

namespace machine {

class Bus {
 public:
  virtual ~Bus() = default;
  virtual uint8_t in(uint16_t port) = 0;
  virtual void out(uint16_t port, uint8_t value) = 0;
  virtual void interrupt(uint8_t vector, pc::Registers& regs) = 0;
};

// Makes `bus` the one the CPU reaches and returns the previous one. Null
// leaves an empty bus: ports read FFh, writes and interrupts do nothing.
Bus* attach_bus(Bus* bus);

}  // namespace machine
