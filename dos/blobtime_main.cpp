// SPDX-License-Identifier: MIT
// BLOBTIME.EXE [N]: runs the demo as BLOB.EXE does for N presented frames
// (700 unless told), then presses a key, and reports the frame rate by the
// BIOS clock from the first frame to the last: the speed on this PC.

#include <cstdint>
#include <cstdio>

#include "dos/command_line.h"
#include "dos/pc_recording.h"
#include "driver/demo.h"

namespace {
constexpr int64_t kDefaultFrames = 700;
constexpr double kTicksPerSecond = 1193182.0 / 65536.0;
}  // namespace

int main() {
  int64_t frames = 0;
  if (!dos::frames_from_command_line(kDefaultFrames, frames) || frames < 2) {
    std::fputs("usage: BLOBTIME [N]   (N frames, 2 or more; 700 unless told)\n", stderr);
    return 2;
  }
  dos::start_recording(nullptr, frames);
  driver::run_demo();
  dos::finish_recording();
  const uint32_t ticks = dos::recorded_ticks();
  // Whole and hundredths by integer arithmetic: the runtime has no printf.
  const int64_t rate = ticks == 0 ? 0 : int64_t((frames - 1) * kTicksPerSecond * 100.0 / ticks + 0.5);
  char line[80];
  int n = 0;
  auto put_number = [&](int64_t value) {
    char digits[24];
    int d = 0;
    do digits[d++] = char('0' + value % 10);
    while ((value /= 10) != 0);
    while (d > 0) line[n++] = digits[--d];
  };
  auto put_text = [&](const char* text) {
    while (*text) line[n++] = *text++;
  };
  put_number(frames);
  put_text(" frames, ");
  put_number(ticks);
  put_text(" ticks: ");
  put_number(rate / 100);
  put_text(".");
  line[n++] = char('0' + rate / 10 % 10);
  line[n++] = char('0' + rate % 10);
  put_text(" frames/s\n");
  line[n] = '\0';
  std::fputs(line, stdout);
  return 0;
}
