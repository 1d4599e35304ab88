// SPDX-License-Identifier: MIT
#pragma once
// DOS, interrupt 21h. Function 0Bh (Check Standard Input Status): AL = FFh
// while the keyboard buffer holds a keystroke, else 00h; the keystroke stays
// in the buffer. Other functions are ignored.

#include "machine/front_end.h"
#include "pc/pc_interface.h"

namespace machine {

// Carries out the interrupt 21h call in `regs`, with `front_end` as the keyboard.
void dos(pc::Registers& regs, FrontEnd& front_end);

}  // namespace machine
