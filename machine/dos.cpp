// SPDX-License-Identifier: MIT
#include "machine/dos.h"

namespace machine {

// Answers the status call by replacing AL alone; AH goes back unchanged, and other functions leave
// `regs` untouched.
void dos(pc::Registers& regs, FrontEnd& front_end) {
  if (pc::high_byte(regs.ax) != pc::kCheckInputStatus) return;
  const uint8_t status = front_end.keystroke_waiting() ? 0xFF : 0x00;
  regs.ax = pc::make_word(pc::high_byte(regs.ax), status);
}

}  // namespace machine
