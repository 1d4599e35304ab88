#pragma once
// DOS, interrupt 21h. Function 0Bh (Check Standard Input Status): AL = FFh
// while the keyboard buffer holds a keystroke, else 00h; the keystroke stays
// in the buffer. Other functions are ignored.

#include "host/front_end.h"
#include "machine/registers.h"

namespace machine {

constexpr uint8_t kDosVector = 0x21;
constexpr uint8_t kCheckInputStatus = 0x0B;

// Carries out the interrupt 21h call in `regs`, with `front_end` as the keyboard.
void dos(Registers& regs, host::FrontEnd& front_end);

}  // namespace machine
