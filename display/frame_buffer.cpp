// SPDX-License-Identifier: MIT
#include "display/frame_buffer.h"

namespace display {

alignas(64) uint8_t FrameBuffer[pc::kGraphicsBytes];

}  // namespace display
