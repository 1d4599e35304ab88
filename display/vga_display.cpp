#include "display/vga_display.h"

#include "machine/memory.h"

namespace display {

uint8_t* const screen = machine::linear_address(machine::kVgaWindowAddress);

void set_video_mode(int mode) { (void)mode; }
void present_frame() {}
void wait_vertical_retrace() {}
bool key_pressed() { return true; }

}  // namespace display
