#include "machine/bus.h"

#include "machine/ports.h"

namespace machine {

namespace {
Bus* attached = nullptr;
}

Bus* attach_bus(Bus* bus) {
  Bus* previous = attached;
  attached = bus;
  return previous;
}

uint8_t inp(uint16_t port) { return attached ? attached->in(port) : 0xFF; }

void outp(uint16_t port, uint8_t value) {
  if (attached) attached->out(port, value);
}

void interrupt(uint8_t vector, Registers& regs) {
  if (attached) attached->interrupt(vector, regs);
}

}  // namespace machine
