#include "machine/memory.h"

namespace machine {

alignas(64) uint8_t conventional_memory[kConventionalMemoryBytes];

}  // namespace machine
