// SPDX-License-Identifier: MIT
// FAULTTST.EXE [d|n|s|q|c]: switches to graphics mode, then faults: a write to
// a page that is not mapped (a page fault); with "d" an integer division by
// zero; with "n" a write through a null pointer; with "s" a recursion that
// runs the stack into its guard page. The loader must put text mode back,
// report the fault and return to DOS with status 251. With "q" DOS ends the
// program itself (int 21h AH=4Ch, status 7, not through the loader): the
// loader must still put text mode back and give its memory back. With "c"
// DOS's critical error handler (int 24h) is called as DOS calls it for an
// error that allows only Retry: the loader must end the program once the
// call is back, with status 252.

#include <cstdint>

#include "display/vga_display.h"
#include "dos/real_mode.h"
#include "pc/pc_interface.h"

namespace {

// Each level keeps 1 KB on the stack and uses it after the call below, so
// that neither the frame nor the recursion can be optimised away.
[[gnu::noinline]] int32_t recurse(int32_t depth) {
  volatile uint8_t bytes[1024];
  bytes[depth % sizeof bytes] = static_cast<uint8_t>(depth);
  if (depth == INT32_MAX) return 0;  // never reached: the stack is far smaller
  return recurse(depth + 1) + bytes[(depth + 1) % sizeof bytes];
}

}  // namespace

int main() {
  const uint8_t* tail = pc::linear_address(dos::loader_services->psp_segment * 16 + 0x80);
  const char mode = tail[0] >= 2 ? static_cast<char>(tail[2]) : ' ';
  display::set_video_mode(pc::kGraphicsMode);
  switch (mode) {
    case 'd': {
      volatile int32_t one = 1, zero = 0;  // both unknown: 1 / x alone compiles to no division
      volatile int32_t quotient = one / zero;
      (void)quotient;
      break;
    }
    case 'n': {
      uint32_t* volatile null = nullptr;  // volatile: the compiler may not drop or trap the write
      *null = 1;
      break;
    }
    case 's':
      return recurse(0);
    case 'c': {
      constexpr uint32_t kRetryAllowed = 0x10;  // AH bit 4; no Fail (bit 3), no Ignore (bit 5)
      dos::RealModeRegisters regs{};
      regs.eax = kRetryAllowed << 8;
      dos::real_mode_interrupt(0x24, regs);
      break;
    }
    case 'q': {
      dos::RealModeRegisters regs{};
      regs.eax = 0x4C07;
      dos::real_mode_interrupt(0x21, regs);
      break;
    }
    default:
      *reinterpret_cast<volatile uint32_t*>(0x10000000) = 1;  // beyond the program's memory
      break;
  }
  return 0;
}
