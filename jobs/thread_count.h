// SPDX-License-Identifier: MIT
#pragma once
// How many threads the desktop's jobs use.

namespace jobs {

constexpr int kMaxThreads = 256;

// The thread count for the BLOB_THREADS setting `setting` (null when unset)
// on a host that reports `hardware` cores (0 when it cannot tell): the
// setting when it is a whole number from 1 to kMaxThreads, else the cores
// (1 when unknown, at most kMaxThreads). `valid` tells whether a setting
// given was used.
int thread_count(const char* setting, unsigned hardware, bool& valid);

}  // namespace jobs
