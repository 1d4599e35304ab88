// SPDX-License-Identifier: MIT
#include "dos/runtime/console.h"

#include "dos/real_mode.h"
#include "dos/runtime/files.h"

namespace dos {

bool write_text(int handle, const uint8_t* data, size_t count) {
  // The transfer buffer is filled with translated text and written when full.
  uint8_t* buffer = transfer_buffer();
  const size_t capacity = transfer_bytes();
  size_t taken = 0;
  while (taken < count) {
    size_t used = 0;
    while (taken < count && used + 2 <= capacity) {
      if (data[taken] == '\n') buffer[used++] = '\r';
      buffer[used++] = data[taken++];
    }
    RealModeRegisters regs{};
    regs.ebx = static_cast<uint32_t>(handle);
    regs.ecx = static_cast<uint32_t>(used);
    regs.ds = transfer_segment();
    if (!dos_call(0x40, regs) || (regs.eax & 0xFFFF) != used) return false;
  }
  return true;
}

}  // namespace dos
