// SPDX-License-Identifier: MIT
#include "machine/memory.h"

namespace machine {

// One static array backs the whole megabyte; a linear address is an offset into it.
alignas(64) uint8_t conventional_memory[kConventionalMemoryBytes];

}  // namespace machine

uint8_t* pc::linear_address(uint32_t address) { return machine::linear_address(address); }
