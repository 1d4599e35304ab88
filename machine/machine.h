// SPDX-License-Identifier: MIT
#pragma once
// Powering the stand-in PC on and off.

#include "machine/clock.h"
#include "machine/front_end.h"

namespace machine {

// Powers on the PC with `front_end` as its monitor and keyboard: memory
// cleared, the VGA in text mode 03h with its default palette, attached as
// the bus that inp, outp and interrupt reach. A PC already on is powered
// off first.
void power_on(FrontEnd& front_end, Clock clock);

// Detaches the PC from the bus. Safe to call twice.
void power_off();

}  // namespace machine
