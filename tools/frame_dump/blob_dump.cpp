// SPDX-License-Identifier: MIT
// `blob-dump FILE [N]`: runs the program in the current folder headless and
// in virtual time, as blob-record does, and writes its first N presented
// frames (70 unless told) to the frame dump FILE. Built for this computer
// and, in the x87 build, with the DOS build's code generation: the two dumps
// must be the same bytes.

#include <cerrno>
#include <cstdio>
#include <cstdlib>
#include <cstring>

#include "driver/demo.h"
#include "machine/machine.h"
#include "pc/x87_control.h"
#include "tools/frame_dump/dumping_front_end.h"

namespace {

// The x87 rounding as a double does, as on DOS.
void set_x87_double_precision() {
#if defined(__i386__)
  pc::set_x87_control_word();
#endif
}

}  // namespace

int main(int argc, char** argv) {
  std::setvbuf(stdout, nullptr, _IONBF, 0);
  set_x87_double_precision();
  long long frames = 70;
  if (argc == 3) {
    char* end = nullptr;
    frames = std::strtoll(argv[2], &end, 10);
    if (*end != '\0' || frames < 1 || frames > 2147483647) frames = 0;
  }
  if (argc < 2 || argc > 3 || frames == 0) {
    std::fputs("usage: blob-dump FILE [N]\n", stderr);
    return 2;
  }
  std::FILE* file = std::fopen(argv[1], "wb");
  if (file == nullptr) {
    std::fprintf(stderr, "blob-dump: cannot create %s: %s\n", argv[1], std::strerror(errno));
    return 1;
  }
  frame_dump::DumpingFrontEnd dumper(file, frames);
  dumper.run([&] {
    machine::power_on(dumper, machine::Clock::virtual_time);
    driver::run_demo();
    machine::power_off();
  });
  const bool closed = std::fclose(file) == 0;
  if (!closed || !dumper.complete()) {
    std::fprintf(stderr, "blob-dump: %s could not be written in full\n", argv[1]);
    return 1;
  }
  return 0;
}
