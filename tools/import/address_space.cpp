// SPDX-License-Identifier: MIT
#include "tools/import/address_space.h"

#include <unistd.h>

#include <cstdio>

namespace import {

// Reads the first number of /proc/self/statm, the process's total size in pages, and multiplies it
// by the page size.
int64_t address_space_now() {
  unsigned long pages = 0;
  std::FILE* statm = std::fopen("/proc/self/statm", "r");
  if (statm != nullptr) {
    if (std::fscanf(statm, "%lu", &pages) != 1) pages = 0;
    std::fclose(statm);
  }
  return int64_t(pages) * int64_t(sysconf(_SC_PAGESIZE));
}

}  // namespace import
