// SPDX-License-Identifier: MIT
#pragma once
// The stand-in PC: the memory window, the VGA (DAC, status register, mode),
// the BIOS and DOS, on a clock, with a front end as monitor and keyboard.
// It answers inp, outp and interrupt once attached with attach_bus.

#include "machine/bus.h"
#include "machine/clock.h"
#include "machine/front_end.h"
#include "machine/scan_out.h"
#include "machine/vga.h"

namespace machine {

class Pc : public Bus {
 public:
  // Clears conventional memory and starts in text mode 03h with its default
  // palette, at time 0 of `clock`.
  Pc(FrontEnd& front_end, Clock clock);

  uint8_t in(uint16_t port) override;
  void out(uint16_t port, uint8_t value) override;
  void interrupt(uint8_t vector, pc::Registers& regs) override;

  // The PC's current time.
  DotTicks now() const { return clock_.now(); }

  // The CPU was busy for `ticks` (in virtual time the clock moves; in real
  // time it moves by itself): the next poll of 3DAh reads the present.
  void let_time_pass(DotTicks ticks) {
    clock_.let_time_pass(ticks);
    last_poll_retrace_ = -1;
  }

  const Vga& vga() const { return vga_; }

 private:
  // A read of port 3DAh. One that would read the retrace bit as the
  // previous read gave it (a program spinning on bit 3) first waits for the
  // bit to change, so in real time the wait sleeps and in virtual time it
  // takes a single step; every poll of a spinning program moves time on.
  uint8_t poll_input_status();

  // Hands the monitor the picture if a retrace began at or before `t`
  // since the last one it was given.
  void scan_out_due(DotTicks t);

  FrontEnd& front_end_;
  MachineClock clock_;
  Vga vga_;
  ScanOut scan_out_;
  DotTicks next_scan_out_;
  int last_poll_retrace_ = -1;  // bit 3 at the previous poll: 0, 1, or -1 for none yet
};

}  // namespace machine
