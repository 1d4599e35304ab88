// SPDX-License-Identifier: MIT
#include "dos/command_line.h"

#include "dos/real_mode.h"
#include "pc/pc_interface.h"
#include "recording/frame_quota.h"

namespace dos {

// Parses the command tail by its length byte, not by a terminator: blanks, decimal digits, blanks,
// then the end. `frames` is written only on success, so a refusal leaves the caller's value alone.
bool frames_from_command_line(int64_t default_frames, int64_t& frames) {
  const uint8_t* tail = pc::linear_address(loader_services->psp_segment * 16 + 0x80);
  const int length = tail[0];
  const char* text = reinterpret_cast<const char*>(tail + 1);
  int i = 0;
  while (i < length && (text[i] == ' ' || text[i] == '\t')) ++i;
  if (i == length) {
    frames = default_frames;
    return true;
  }
  int64_t value = 0;
  int digits = 0;
  for (; i < length && text[i] >= '0' && text[i] <= '9'; ++i, ++digits) {
    value = value * 10 + (text[i] - '0');
    // Checked after each digit, so a long run of digits is refused before int64_t can overflow.
    if (value > recording::kMaxFrames) return false;
  }
  while (i < length && (text[i] == ' ' || text[i] == '\t')) ++i;
  if (digits == 0 || i != length || value < 1) return false;
  frames = value;
  return true;
}

}  // namespace dos
