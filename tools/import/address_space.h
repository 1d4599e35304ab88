// SPDX-License-Identifier: MIT
#pragma once
// The address space this process holds now: its libraries and, under a
// sanitizer, its shadow memory, on top of which a reading process's limit
// (RLIMIT_AS) is set. 0 when /proc/self/statm cannot tell.

#include <cstdint>

namespace import {

int64_t address_space_now();

}  // namespace import
