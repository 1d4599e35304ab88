// SPDX-License-Identifier: MIT
#pragma once
// The frame count on the command line of BLOBREC.EXE and BLOBTIME.EXE.

#include <cstdint>

namespace dos {

// The whole number 1 ... 2147483647 in the command tail (PSP offset 80h),
// or `default_frames` when the tail is blank; false for anything else.
bool frames_from_command_line(int64_t default_frames, int64_t& frames);

}  // namespace dos
