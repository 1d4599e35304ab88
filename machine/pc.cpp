// SPDX-License-Identifier: MIT
#include "machine/pc.h"

#include <cstring>

#include "machine/dos.h"
#include "machine/memory.h"
#include "machine/vga_status.h"
#include "machine/video_bios.h"

namespace machine {

// Ports lead to the DAC or the status poll, interrupts to the BIOS or DOS. Interrupts and status
// polls also hand over a due picture; DAC accesses do not.
Pc::Pc(FrontEnd& front_end, Clock clock)
    : front_end_(front_end), clock_(clock, front_end), next_scan_out_(next_retrace_start(0)) {
  std::memset(conventional_memory, 0, sizeof conventional_memory);
  set_mode(pc::kTextMode, true, vga_);
}

uint8_t Pc::in(uint16_t port) {
  switch (port) {
    case pc::kInputStatus1Port:
      return poll_input_status();
    case pc::kDacReadIndexPort:
    case pc::kDacWriteIndexPort:
    case pc::kDacDataPort:
      return vga_.dac.read_port(port);
    default:
      return 0xFF;  // nothing answers: the bus floats high
  }
}

void Pc::out(uint16_t port, uint8_t value) {
  switch (port) {
    case pc::kDacReadIndexPort:
    case pc::kDacWriteIndexPort:
    case pc::kDacDataPort:
      vga_.dac.write_port(port, value);
      break;
    default:
      break;
  }
}

void Pc::interrupt(uint8_t vector, pc::Registers& regs) {
  // A due picture goes out before the call can change mode, palette or memory.
  scan_out_due(clock_.now());
  if (vector == pc::kVideoBiosVector) {
    video_bios(regs, vga_, front_end_);
  } else if (vector == pc::kDosVector) {
    dos(regs, front_end_);
  }
}

uint8_t Pc::poll_input_status() {
  DotTicks t = clock_.now();
  // At -1 neither bit value matches, so such a poll answers without waiting.
  if (static_cast<int>(in_vertical_retrace(t)) == last_poll_retrace_) {
    t = next_retrace_change(t);
    clock_.wait_until(t);  // in real time the poll is answered as of `t`, however late it wakes
  }
  // Done before the status returns, so what the program draws on seeing bit 3 misses this picture.
  scan_out_due(t);
  const uint8_t status = input_status_1(t);
  last_poll_retrace_ = (status & pc::kVerticalRetraceBit) != 0;
  return status;
}

void Pc::scan_out_due(DotTicks t) {
  if (t < next_scan_out_) return;
  scan_out_.retrace(vga_, linear_address(pc::kVgaWindowAddress), front_end_);
  // Counting from `t` merges missed retraces: a first call at 1,100,000 shows one picture for the
  // starts at 329,600, 688,800 and 1,048,000; the next is due at 1,407,200.
  next_scan_out_ = next_retrace_start(t);
}

}  // namespace machine
