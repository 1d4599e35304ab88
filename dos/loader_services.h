// SPDX-License-Identifier: MIT
#pragma once
// What the loader (dos/loader/) hands the program at its entry, in EAX: the
// way to call real-mode interrupts, the way back to DOS, the low-memory
// transfer buffer, and where the program's memory ends. If a layout here
// changes, change its struc in dos/loader/layout.inc (LoaderServices,
// RealModeRegisters, MODE_*): dos/layout_check.cpp fails the build until
// both agree.
//
//   the program's memory (virtual, paged onto the extended memory block):
//     4 MB           the image: header, code, data, bss, stack
//     __memory_end   the heap, up to memory_end
//   the first 1 MB + 64 KB at low_memory + their physical addresses (under a
//     DPMI host through wrap-around at 4 GB; low_memory is 0 otherwise), but
//     for the first 4 KB (the real-mode vectors, the BIOS data): those at
//     first_page, as the loader's own protected mode leaves linear page 0
//     unmapped, so that a null pointer faults

#include <cstdint>

namespace dos {

// The registers of a real-mode interrupt call, both ways.
struct RealModeRegisters {
  uint32_t eax, ebx, ecx, edx, esi, edi, ebp;
  uint16_t ds, es;
  uint16_t flags;  // on return
  uint8_t vector;  // the interrupt to raise
  uint8_t unused;
};

// A far pointer into the loader's 32-bit code.
struct FarPointer {
  uint32_t offset;
  uint32_t selector;
};

struct LoaderServices {
  FarPointer call;            // raises regs->vector with *regs, leaves the results there
  FarPointer exit;            // returns to DOS with the status in EAX; never returns
  RealModeRegisters* regs;    // in low memory
  uint8_t* transfer_address;  // low-memory buffer for DOS calls
  uint32_t transfer_segment;  // its real-mode segment (offset 0)
  uint32_t transfer_bytes;
  uint32_t memory_end;              // end of the program's memory, virtual
  uint32_t psp_segment;             // the program segment prefix: the command line at 80h
  uint32_t low_memory;              // the program's address of linear address 0
  uint32_t entry_mode;              // how protected mode was entered: an EntryMode
  uint32_t first_page;              // the program's address of the first 4 KB
  volatile uint8_t* control_break;  // set to 1 by Ctrl-Break (int 1Bh) and DOS's Ctrl-C (int 23h)
};

// How the loader entered protected mode (`MODE_*` in dos/loader/layout.inc).
enum class EntryMode : uint32_t { kRaw = 0, kXms = 1, kVcpi = 2, kDpmi = 3 };

// Set by the start-up code before anything else runs.
extern const LoaderServices* loader_services;

}  // namespace dos
