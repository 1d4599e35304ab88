// SPDX-License-Identifier: MIT
#pragma once
// The VGA card's state apart from its memory: the DAC and the current mode.

#include "machine/vga_dac.h"
#include "pc/pc_interface.h"

namespace machine {

struct Vga {
  VgaDac dac;
  int mode = pc::kTextMode;
};

}  // namespace machine
