// SPDX-License-Identifier: MIT
#pragma once
// The first megabyte of the PC, mapped at its physical addresses as the DOS
// extender maps it; the VGA scans its picture out of the window at A0000h.

#include <cstdint>

#include "pc/pc_interface.h"

namespace machine {

constexpr uint32_t kConventionalMemoryBytes = 0x100000;
constexpr uint32_t kVgaWindowBytes = 0x10000;
constexpr uint32_t kTextBufferAddress = 0xB8000;  // the colour text pages
constexpr uint32_t kTextBufferBytes = 0x8000;

extern uint8_t conventional_memory[kConventionalMemoryBytes];

// The byte at linear `address`. address < kConventionalMemoryBytes.
constexpr uint8_t* linear_address(uint32_t address) { return conventional_memory + address; }

}  // namespace machine
