// SPDX-License-Identifier: MIT
// BLOBREC.EXE [N]: runs the demo exactly as BLOB.EXE does and keeps the
// first N presented frames (70 unless told) in FRAMES.DMP, then presses a
// key, so the program shuts down normally. Its first line on standard
// output says how the loader entered protected mode ("Protected mode: raw",
// "XMS", "VCPI" or "DPMI"). Exit status 0; 1 when the mesh reader wrote a
// message (the frames are still kept, as blob-record does) or the dump could
// not be written; 2 for a bad command line; 250 when the mesh does not fit
// in the memory there is.

#include <cstdint>
#include <cstdio>

#include "dos/command_line.h"
#include "dos/exit_status.h"
#include "dos/loader_services.h"
#include "dos/mesh_memory.h"
#include "dos/pc_recording.h"
#include "driver/demo.h"
#include "driver/settings.h"
#include "mesh/message.h"
#include "recording/frame_dump.h"
#include "recording/frame_quota.h"

namespace {

const char* entry_mode_name(dos::EntryMode mode) {
  switch (mode) {
    case dos::EntryMode::kRaw:
      return "raw";
    case dos::EntryMode::kXms:
      return "XMS";
    case dos::EntryMode::kVcpi:
      return "VCPI";
    case dos::EntryMode::kDpmi:
      return "DPMI";
  }
  return "unknown";
}

}  // namespace

int main() {
  std::fputs("Protected mode: ", stdout);
  std::fputs(entry_mode_name(static_cast<dos::EntryMode>(dos::loader_services->entry_mode)), stdout);
  std::fputs("\n", stdout);
  int64_t frames = 0;
  if (!dos::frames_from_command_line(recording::kDefaultFrames, frames)) {
    std::fputs("usage: BLOBREC [N]   (N frames, 1 or more; 70 unless told)\n", stderr);
    return 2;
  }
  if (!dos::mesh_fits_in_memory(driver::kMeshFileName)) return dos::kExitCannotStart;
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
