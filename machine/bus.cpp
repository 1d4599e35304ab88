// SPDX-License-Identifier: MIT
#include "machine/bus.h"

#include "pc/pc_interface.h"

namespace machine {

namespace {
Bus* attached = nullptr;
}

Bus* attach_bus(Bus* bus) {
  Bus* previous = attached;
  attached = bus;
  return previous;
}

}  // namespace machine

// The PC interface on the stand-in: whatever bus is attached answers.
namespace pc {

uint8_t inp(uint16_t port) { return machine::attached ? machine::attached->in(port) : 0xFF; }

void outp(uint16_t port, uint8_t value) {
  if (machine::attached) machine::attached->out(port, value);
}

void interrupt(uint8_t vector, Registers& regs) {
  if (machine::attached) machine::attached->interrupt(vector, regs);
}

}  // namespace pc
