#pragma once
// The VGA card's state apart from its memory: the DAC and the current mode.

#include "machine/vga_dac.h"

namespace machine {

constexpr int kGraphicsMode = 0x13;  // 320 x 200, 256 colours, at A0000h
constexpr int kTextMode = 0x03;      // 80 x 25 colour text, at B8000h

struct Vga {
  VgaDac dac;
  int mode = kTextMode;
};

}  // namespace machine
