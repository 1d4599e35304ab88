#include "dos/real_mode.h"

namespace dos {

const LoaderServices* loader_services;

void real_mode_interrupt(uint8_t vector, RealModeRegisters& regs) {
  RealModeRegisters* shared = loader_services->regs;
  regs.vector = vector;
  *shared = regs;
  asm volatile("lcall *%0" : : "m"(loader_services->call) : "memory");
  regs = *shared;
}

void return_to_dos(int status) {
  asm volatile("lcall *%0" : : "m"(loader_services->exit), "a"(status) : "memory");
  __builtin_unreachable();
}

}  // namespace dos
