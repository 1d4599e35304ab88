// SPDX-License-Identifier: MIT
#include "dos/real_mode.h"

#include "dos/io_ports.h"

namespace dos {

const LoaderServices* loader_services;

namespace {

constexpr uint8_t kKeyboardBiosVector = 0x16;
constexpr uint8_t kReadKeystroke = 0x00;  // AH: AX = the next keystroke, taken
constexpr uint8_t kPeekKeystroke = 0x01;  // AH: ZF clear and AX = the next one, left
constexpr uint16_t kZeroFlag = 0x0040;

// Keystrokes whose character DOS's input status call acts on itself: Ctrl-C
// (writes ^C and raises int 23h), Ctrl-S (waits for another key), Ctrl-P
// (printer echo); and the 0000h the BIOS queues for Ctrl-Break.
bool is_control_key(uint16_t keystroke) {
  const uint8_t character = static_cast<uint8_t>(keystroke);
  return keystroke == 0x0000 || character == 0x03 || character == 0x13 || character == 0x10;
}

// Takes the control keys at the head of the BIOS queue; true if there were
// any, or if Ctrl-Break or DOS's Ctrl-C came through the loader's handlers.
bool take_control_keys() {
  bool taken = *loader_services->control_break != 0;
  *loader_services->control_break = 0;
  for (;;) {
    RealModeRegisters regs{};
    regs.eax = uint32_t{kPeekKeystroke} << 8;
    real_mode_interrupt(kKeyboardBiosVector, regs);
    if ((regs.flags & kZeroFlag) != 0 || !is_control_key(static_cast<uint16_t>(regs.eax))) return taken;
    regs = RealModeRegisters{};
    regs.eax = uint32_t{kReadKeystroke} << 8;
    real_mode_interrupt(kKeyboardBiosVector, regs);
    taken = true;
  }
}

// The keyboard's interrupt (IRQ 1) held at the master interrupt
// controller for the object's life: a keystroke that comes meanwhile waits
// in the keyboard controller, and reaches the BIOS queue when it ends.
class KeyboardInterruptHeld {
 public:
  KeyboardInterruptHeld() : mask_(in_byte(kMasterMaskPort)) { out_byte(kMasterMaskPort, mask_ | kKeyboardIrqBit); }
  ~KeyboardInterruptHeld() { out_byte(kMasterMaskPort, mask_); }
  KeyboardInterruptHeld(const KeyboardInterruptHeld&) = delete;
  KeyboardInterruptHeld& operator=(const KeyboardInterruptHeld&) = delete;

 private:
  static constexpr uint16_t kMasterMaskPort = 0x21;
  static constexpr uint8_t kKeyboardIrqBit = 0x02;
  uint8_t mask_;
};

void call_with_registers(uint8_t vector, pc::Registers& regs) {
  RealModeRegisters rm{};
  rm.eax = regs.ax;
  rm.ebx = regs.bx;
  rm.ecx = regs.cx;
  rm.edx = regs.dx;
  real_mode_interrupt(vector, rm);
  regs.ax = static_cast<uint16_t>(rm.eax);
  regs.bx = static_cast<uint16_t>(rm.ebx);
  regs.cx = static_cast<uint16_t>(rm.ecx);
  regs.dx = static_cast<uint16_t>(rm.edx);
}

}  // namespace

void real_mode_interrupt(uint8_t vector, RealModeRegisters& regs) {
  RealModeRegisters* shared = loader_services->regs;
  regs.vector = vector;
  *shared = regs;
  asm volatile("lcall *%0" : : "m"(loader_services->call) : "memory");
  regs = *shared;
}

void real_mode_interrupt(uint8_t vector, pc::Registers& regs) {
  // The key test: a control key is taken before DOS sees it and answers as
  // a keystroke would (it ends the demo); DOS is asked about the others,
  // which stay queued for the shell. No keystroke reaches the queue from
  // the look to the end of DOS's, so DOS never sees a control key.
  if (vector == pc::kDosVector && pc::high_byte(regs.ax) == pc::kCheckInputStatus) {
    const KeyboardInterruptHeld keyboard_held;
    if (take_control_keys()) {
      regs.ax = pc::make_word(pc::kCheckInputStatus, pc::kCharacterWaiting);
    } else {
      call_with_registers(vector, regs);
    }
    return;
  }
  call_with_registers(vector, regs);
}

void return_to_dos(int status) {
  asm volatile("lcall *%0" : : "m"(loader_services->exit), "a"(status) : "memory");
  __builtin_unreachable();
}

}  // namespace dos
