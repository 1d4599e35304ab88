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

void real_mode_interrupt(uint8_t vector, pc::Registers& regs) {
  RealModeRegisters rm{};
  rm.eax = regs.ax;
  rm.ebx = regs.bx;
  rm.ecx = regs.cx;
  rm.edx = regs.dx;
  real_mode_interrupt(vector, rm);
  regs.ax = static_cast<uint16_t>(rm.eax);
  regs.bx = static_cast<uint16_t>(rm.ebx);
  regs.cx = static_cast<uint16_t>(rm.ecx);
  regs.dx = static_cast<uint16_t>(rm.edx);
}

void return_to_dos(int status) {
  asm volatile("lcall *%0" : : "m"(loader_services->exit), "a"(status) : "memory");
  __builtin_unreachable();
}

}  // namespace dos
