#pragma once
// Powering the stand-in PC on and off.

#include "host/front_end.h"

namespace machine {

enum class Clock {
  real_time,     // the retrace follows the wall clock; waits sleep
  virtual_time,  // each status poll moves time to the retrace bit's next change
};

// Powers on the PC with `front_end` as its monitor and keyboard: memory
// cleared, the VGA in text mode 03h with its default palette, attached as
// the bus that inp, outp and interrupt reach.
void power_on(host::FrontEnd& front_end, Clock clock);

// Detaches the PC from the bus. Safe to call twice.
void power_off();

}  // namespace machine
