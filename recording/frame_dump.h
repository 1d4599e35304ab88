// SPDX-License-Identifier: MIT
#pragma once
// A frame dump: the screens a recording saw, one record after another, each
// the 64,000 bytes of mode 13h's screen (200 rows of 320 palette indices)
// followed by the DAC's 256 entries of red, green, blue (6-bit values).
// BLOBREC.EXE writes it on DOS, blob-dump on this computer, and
// blob-record-dump turns it into what blob-record writes.

#include <cstdint>

#include "pc/pc_interface.h"

namespace frame_dump {

constexpr int kDacBytes = pc::kDacEntries * 3;
constexpr int kRecordBytes = pc::kGraphicsBytes + kDacBytes;

// The file BLOBREC.EXE writes in the current folder.
constexpr const char kDosFileName[] = "FRAMES.DMP";

}  // namespace frame_dump
