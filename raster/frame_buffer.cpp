/*
 * Holds the picture in static storage, zero at start.
 */
#include "raster/frame_buffer.h"

namespace raster {

// Every row starts 64-byte aligned too: 320 = 5 * 64.
alignas(64) uint8_t FrameBuffer[kFrameBytes];

}  // namespace raster
