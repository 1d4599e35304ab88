// FAULTTST.EXE [d]: switches to graphics mode, then faults: a write to a
// page that is not mapped (a page fault), or with "d" an integer division
// by zero. The loader must put text mode back, report the fault and return
// to DOS with status 251.

#include <cstdint>

#include "display/vga_display.h"
#include "dos/real_mode.h"
#include "pc/pc_interface.h"

int main() {
  const uint8_t* tail = pc::linear_address(dos::loader_services->psp_segment * 16 + 0x80);
  const bool divide = tail[0] >= 2 && tail[2] == 'd';
  display::set_video_mode(pc::kGraphicsMode);
  if (divide) {
    volatile int32_t one = 1, zero = 0;  // both unknown: 1 / x alone compiles to no division
    volatile int32_t quotient = one / zero;
    (void)quotient;
  } else {
    *reinterpret_cast<volatile uint32_t*>(0x10000000) = 1;  // beyond the program's memory
  }
  return 0;
}
