// BLOBREC.EXE [N]: runs the demo exactly as BLOB.EXE does and keeps the
// first N presented frames (70 unless told) in FRAMES.DMP, then presses a
// key, so the program shuts down normally. Exit status 0; 1 when the mesh
// reader wrote a message (the frames are still kept, as blob-record does)
// or the dump could not be written; 2 for a bad command line.

#include <cstdint>
#include <cstdio>

#include "dos/command_line.h"
#include "dos/pc_recording.h"
#include "driver/demo.h"
#include "mesh/message.h"
#include "recording/frame_dump.h"
#include "recording/frame_quota.h"

int main() {
  int64_t frames = 0;
  if (!dos::frames_from_command_line(recording::kDefaultFrames, frames)) {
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
  return mesh::message_written() ? 1 : 0;
}
