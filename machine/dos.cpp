#include "machine/dos.h"

namespace machine {

void dos(Registers& regs, host::FrontEnd& front_end) {
  if (high_byte(regs.ax) != kCheckInputStatus) return;
  const uint8_t status = front_end.keystroke_waiting() ? 0xFF : 0x00;
  regs.ax = make_word(high_byte(regs.ax), status);
}

}  // namespace machine
