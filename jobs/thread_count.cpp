// SPDX-License-Identifier: MIT
#include "jobs/thread_count.h"

#include <algorithm>

namespace jobs {

int thread_count(const char* setting, unsigned hardware, bool& valid) {
  valid = true;
  if (setting != nullptr) {
    long value = 0;
    const char* c = setting;
    // The bound on value stops the loop before a long number can overflow: 9999 stops at 999 with
    // a digit left, so it is refused below.
    for (; *c >= '0' && *c <= '9' && value <= kMaxThreads; ++c) value = value * 10 + (*c - '0');
    if (c != setting && *c == '\0' && value >= 1 && value <= kMaxThreads) return int(value);
    valid = false;
  }
  return int(std::clamp<unsigned>(hardware, 1, kMaxThreads));
}

}  // namespace jobs
