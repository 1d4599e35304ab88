// SPDX-License-Identifier: MIT
// The program's start-up: the image header the loader reads, the entry
// point, the x87 set to 53-bit precision, the bss cleared, the static
// constructors, main, and the way back to DOS with main's status.

#include <cstdint>

#include "dos/loader_layout.h"
#include "dos/loader_services.h"
#include "dos/real_mode.h"
#include "dos/runtime/files.h"
#include "dos/runtime/heap.h"
#include "dos/runtime/image_header.h"
#include "pc/x87_control.h"

extern "C" {
extern char __bss_start[], __bss_end[], __image_end[], __memory_end[], __stack_guard[], __stack_top[];
extern void (*__init_array_start[])();
extern void (*__init_array_end[])();
int main();
void _start();
void dos_start(const dos::LoaderServices* services);
}

namespace {}  // namespace

extern "C" [[gnu::section(".image_header"), gnu::used]] const dos::ImageHeader image_header = {
    dos::loader_layout::IMAGE_MAGIC, reinterpret_cast<uint32_t>(&_start), reinterpret_cast<uint32_t>(__image_end),
    reinterpret_cast<uint32_t>(__memory_end), reinterpret_cast<uint32_t>(__stack_guard)};

// The loader jumps here with EAX = its services and an unknown stack. SS and
// ESP change in one instruction (lss): an NMI between two would push its
// frame through the new SS at the old ESP.
asm(R"(
  .text
  .globl _start
_start:
  mov %ds, %bx
  mov %bx, initial_stack + 4
  lss initial_stack, %esp
  push %eax
  call dos_start
  hlt
  .data
  .p2align 2
initial_stack:
  .long __stack_top
  .word 0
  .text
)");

void dos_start(const dos::LoaderServices* services) {
  for (char* p = __bss_start; p != __bss_end; ++p) *p = 0;
  dos::loader_services = services;
  asm volatile("fninit");
  pc::set_x87_control_word();
  dos::start_heap(reinterpret_cast<uint8_t*>(__memory_end), reinterpret_cast<uint8_t*>(services->memory_end));
  for (void (**constructor)() = __init_array_start; constructor != __init_array_end; ++constructor) {
    (*constructor)();
  }
  const int status = main();
  dos::close_all_files();
  dos::return_to_dos(status);
}
