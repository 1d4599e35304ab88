// BLOBREC.EXE [N]: runs the demo exactly as BLOB.EXE does and keeps the
// first N presented frames (70 unless told) in FRAMES.DMP, then presses a
// key, so the program shuts down normally. Exit status 0, or 1 if the dump
// could not be written, 2 for a bad command line.

#include <cstdint>
#include <cstdio>

#include "dos/pc_recording.h"
#include "dos/real_mode.h"
#include "driver/demo.h"
#include "pc/pc_interface.h"
#include "tools/frame_dump/frame_dump.h"

namespace {

constexpr int64_t kDefaultFrames = 70;
constexpr int64_t kMaxFrames = 2147483647;

// The frame count from the command tail (PSP offset 80h: length, text):
// none gives the default; false unless it is a whole number 1 ... kMaxFrames.
bool frames_from_command_line(int64_t& frames) {
  const uint8_t* tail = pc::linear_address(dos::loader_services->psp_segment * 16 + 0x80);
  const int length = tail[0];
  const char* text = reinterpret_cast<const char*>(tail + 1);
  int i = 0;
  while (i < length && (text[i] == ' ' || text[i] == '\t')) ++i;
  if (i == length) {
    frames = kDefaultFrames;
    return true;
  }
  int64_t value = 0;
  int digits = 0;
  for (; i < length && text[i] >= '0' && text[i] <= '9'; ++i, ++digits) {
    value = value * 10 + (text[i] - '0');
    if (value > kMaxFrames) return false;
  }
  while (i < length && (text[i] == ' ' || text[i] == '\t')) ++i;
  if (digits == 0 || i != length || value < 1) return false;
  frames = value;
  return true;
}

}  // namespace

int main() {
  int64_t frames = 0;
  if (!frames_from_command_line(frames)) {
    std::fputs("usage: BLOBREC [N]   (N frames, 1 or more; 70 unless told)\n", stderr);
    return 2;
  }
  if (!dos::start_recording(frame_dump::kDosFileName, frames)) {
    std::fputs("BLOBREC: cannot create FRAMES.DMP\n", stderr);
    return 1;
  }
  driver::run_demo();
  if (!dos::finish_recording()) {
    std::fputs("BLOBREC: FRAMES.DMP could not be written in full\n", stderr);
    return 1;
  }
  return 0;
}
