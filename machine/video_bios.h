// SPDX-License-Identifier: MIT
#pragma once
// The video BIOS, interrupt 10h. Function 00h (Set Video Mode, AL = mode) for
// modes 13h and 03h: clears the memory the mode shows (unless bit 7 of AL is
// set, as on the real BIOS), loads the mode's default palette into the DAC
// and tells the monitor. Other modes and functions are ignored.

#include "machine/front_end.h"
#include "machine/vga.h"
#include "pc/pc_interface.h"

namespace machine {

constexpr uint8_t kKeepMemoryBit = 0x80;

// Carries out the interrupt 10h call in `regs` on `vga`.
void video_bios(pc::Registers& regs, Vga& vga, FrontEnd& front_end);

// Puts `vga` into `mode` (13h or 03h) with its default palette, clearing
// the mode's memory when `clear_memory`; the monitor is not told.
void set_mode(int mode, bool clear_memory, Vga& vga);

}  // namespace machine
