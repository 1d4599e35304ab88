// SPDX-License-Identifier: MIT
// The PC interface of BLOBREC.EXE: the hardware as pc_direct.cpp has it,
// watched. At each start of a vertical retrace that the program sees in
// graphics mode it appends the screen as the VGA holds it (video memory and
// the DAC read back) to the frame dump, and after the last frame it puts a
// keystroke in the BIOS keyboard buffer, so the program ends normally.

#include "dos/pc_recording.h"

#include "dos/io_ports.h"
#include "dos/real_mode.h"
#include "dos/runtime/files.h"
#include "pc/pc_interface.h"
#include "recording/frame_dump.h"
#include "recording/frame_quota.h"

namespace dos {
namespace {

constexpr uint8_t kKeyboardVector = 0x16;
constexpr uint8_t kStoreKeystroke = 0x05;  // AH; CH = scan code, CL = character
constexpr uint16_t kSpaceKeystroke = 0x3920;

struct Recording {
  int handle = -1;
  recording::FrameQuota quota{0};
  bool failed = false;
  bool done = false;  // all frames kept, or writing failed: the key is pressed
  int mode = pc::kTextMode;
  uint32_t first_tick = 0, last_tick = 0;
  bool in_retrace = true;  // a retrace already in progress is not a start
};

Recording run;  // the one recording
uint8_t record[frame_dump::kRecordBytes];

void press_key() {
  RealModeRegisters regs{};
  regs.eax = uint32_t{kStoreKeystroke} << 8;
  regs.ecx = kSpaceKeystroke;
  real_mode_interrupt(kKeyboardVector, regs);
}

// The BIOS timer count at 0040:006Ch: 18.2 ticks a second.
uint32_t bios_ticks() {
  const uint8_t* count = pc::linear_address(0x46C);
  return count[0] | count[1] << 8 | count[2] << 16 | uint32_t(count[3]) << 24;
}

void keep_screen() {
  if (run.handle < 0) return;
  const uint8_t* screen = pc::linear_address(pc::kVgaWindowAddress);
  for (int i = 0; i < pc::kGraphicsBytes; ++i) record[i] = screen[i];
  uint8_t* dac = record + pc::kGraphicsBytes;
  for (int entry = 0; entry < pc::kDacEntries; ++entry) {
    out_byte(pc::kDacReadIndexPort, static_cast<uint8_t>(entry));
    for (int c = 0; c < 3; ++c) dac[3 * entry + c] = in_byte(pc::kDacDataPort);
  }
  size_t written = 0;
  if (!write_handle(run.handle, record, sizeof record, written) || written != sizeof record) {
    run.failed = true;
  }
}

}  // namespace

bool start_recording(const char* file_name, int64_t frames) {
  run = Recording{};
  run.quota = recording::FrameQuota(frames);
  return file_name == nullptr || create_handle(file_name, run.handle);
}

bool finish_recording() {
  const bool closed = run.handle < 0 || close_handle(run.handle);
  run.handle = -1;
  return closed && !run.failed && run.quota.reached();
}

uint32_t recorded_ticks() { return run.last_tick - run.first_tick; }

}  // namespace dos

namespace pc {

uint8_t inp(uint16_t port) {
  const uint8_t value = dos::in_byte(port);
  if (port == kInputStatus1Port) {
    dos::Recording& r = dos::run;
    const bool in_retrace = (value & kVerticalRetraceBit) != 0;
    if (in_retrace && !r.in_retrace && !r.done && r.quota.count(r.mode)) {
      dos::keep_screen();
      (r.quota.counted() == 1 ? r.first_tick : r.last_tick) = dos::bios_ticks();
      if (r.quota.reached() || r.failed) {
        r.done = true;
        dos::press_key();
      }
    }
    r.in_retrace = in_retrace;
  }
  return value;
}

void outp(uint16_t port, uint8_t value) { dos::out_byte(port, value); }

void interrupt(uint8_t vector, Registers& regs) {
  if (vector == kVideoBiosVector && high_byte(regs.ax) == kSetVideoMode) {
    dos::run.mode = low_byte(regs.ax);
  }
  dos::real_mode_interrupt(vector, regs);
}

uint8_t* linear_address(uint32_t address) { return dos::low_memory(address); }

}  // namespace pc
