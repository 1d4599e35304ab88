// SPDX-License-Identifier: MIT
#pragma once
// BLOBREC.EXE's recording: the frames the program presents, kept in a frame
// dump (recording/frame_dump.h), and the keystroke after the last.

#include <cstdint>

namespace dos {

// Creates the dump `file_name` (null: no dump, the frames are only
// counted); the recording then keeps `frames` >= 1 frames. False if the file
// cannot be created.
bool start_recording(const char* file_name, int64_t frames);

// Closes the dump. False if it could not be written in full or the program
// ended before all frames were kept.
bool finish_recording();

// BIOS timer ticks (18.2065 a second) from the first frame kept to the last.
uint32_t recorded_ticks();

}  // namespace dos
