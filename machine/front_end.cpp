// SPDX-License-Identifier: MIT
#include "machine/front_end.h"

#include <thread>

namespace machine {

// By default, sleeping and reading the time share one steady clock, so deadlines computed from
// now() hold.
void FrontEnd::sleep_until(std::chrono::steady_clock::time_point deadline) { std::this_thread::sleep_until(deadline); }

std::chrono::steady_clock::time_point FrontEnd::now() { return std::chrono::steady_clock::now(); }

}  // namespace machine
