#pragma once
// The CPU's view of the PC: I/O ports and software interrupts.

#include <cstdint>

#include "machine/registers.h"

namespace machine {

// Reads the byte at I/O port `port`; a port no device answers reads FFh.
uint8_t inp(uint16_t port);

// Writes `value` to I/O port `port`; a port no device answers ignores it.
void outp(uint16_t port, uint8_t value);

// Raises software interrupt `vector` (10h video BIOS, 21h DOS) with `regs`
// as the registers on entry and on return.
void interrupt(uint8_t vector, Registers& regs);

}  // namespace machine
