// SPDX-License-Identifier: MIT
#pragma once
// The exit statuses of the DOS programs beyond their own (0 after a key,
// and what each program's header says). The one list is in
// dos/loader/layout.inc (EXIT_*), which the loader uses and the build reads
// into loader_layout.h; the README's "On DOS" lists them for users.

#include "dos/loader_layout.h"

namespace dos {

constexpr int kExitCannotStart = loader_layout::EXIT_CANNOT_START;  // not started: the reason on the screen
constexpr int kExitFault = loader_layout::EXIT_FAULT;               // a processor fault, reported
constexpr int kExitAbort = loader_layout::EXIT_ABORT;               // the runtime gave up (abort, out of memory)

}  // namespace dos
