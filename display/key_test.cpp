// SPDX-License-Identifier: MIT
#include "display/key_test.h"

#include "pc/pc_interface.h"

namespace display {

// Passes the function number in AH, raises the DOS interrupt and tests the returned AL.
bool key_pressed() {
  pc::Registers regs;
  regs.ax = pc::make_word(pc::kCheckInputStatus, 0);
  pc::interrupt(pc::kDosVector, regs);
  return pc::low_byte(regs.ax) == pc::kCharacterWaiting;
}

}  // namespace display
