// SPDX-License-Identifier: MIT
#pragma once
// Real-mode interrupts from protected mode, through the loader, and the
// low-memory buffer that carries their data.

#include <cstdint>

#include "dos/loader_services.h"
#include "pc/pc_interface.h"

namespace dos {

constexpr uint16_t kCarryFlag = 0x0001;

// Raises `vector` in real mode with `regs` (its vector field is set here);
// the registers of the return come back in `regs`.
void real_mode_interrupt(uint8_t vector, RealModeRegisters& regs);

// The same with the program's registers (AX ... DX), both ways.
void real_mode_interrupt(uint8_t vector, pc::Registers& regs);

// The transfer buffer: its address here, its segment for DOS, its size.
inline uint8_t* transfer_buffer() { return loader_services->transfer_address; }
inline uint16_t transfer_segment() { return static_cast<uint16_t>(loader_services->transfer_segment); }
inline uint32_t transfer_bytes() { return loader_services->transfer_bytes; }

// The first megabyte (and the 64 KB above it) where the program sees it:
// the first 4 KB at first_page, the rest at low_memory. An object must not
// straddle 4 KB.
inline uint8_t* low_memory(uint32_t address) {
  constexpr uint32_t kFirstPageBytes = 0x1000;
  return reinterpret_cast<uint8_t*>(address < kFirstPageBytes ? loader_services->first_page + address
                                                              : loader_services->low_memory + address);
}

// Returns to DOS with `status`, through the loader.
[[noreturn]] void return_to_dos(int status);

}  // namespace dos
