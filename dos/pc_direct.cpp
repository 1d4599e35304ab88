// SPDX-License-Identifier: MIT
// The PC interface on the real hardware: I/O instructions, the first
// megabyte where the loader shows it, interrupts through the loader.

#include "dos/io_ports.h"
#include "dos/real_mode.h"
#include "pc/pc_interface.h"

namespace pc {

uint8_t inp(uint16_t port) { return dos::in_byte(port); }

void outp(uint16_t port, uint8_t value) { dos::out_byte(port, value); }

void interrupt(uint8_t vector, Registers& regs) { dos::real_mode_interrupt(vector, regs); }

uint8_t* linear_address(uint32_t address) { return dos::low_memory(address); }

}  // namespace pc
