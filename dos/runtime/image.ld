/* SPDX-License-Identifier: MIT */
/* The program image: linked at 4 MB, where the loader maps it. The loaded
   bytes end at __image_end; bss and the stack follow, then the heap up to
   the end of the memory the loader found. The page at __stack_guard, below
   the stack, is left unmapped: an overflow is a fault, not a write into the
   bss. The stack's size is from a measurement: the deepest use over the
   DOS tests' meshes (the stock blob over 300 frames, a 32,000-face mesh,
   the regression, hostile and broken meshes), with the stack painted before
   main and read back after it, was 4,232 bytes; 64 KB leaves fifteen times
   that. */
OUTPUT_FORMAT("elf32-i386")
ENTRY(_start)
SECTIONS
{
  . = 0x400000;
  .image_header : { KEEP(*(.image_header)) }
  .text : { *(.text .text.*) }
  .rodata : { *(.rodata .rodata.*) }
  .init_array : {
    __init_array_start = .;
    KEEP(*(SORT_BY_INIT_PRIORITY(.init_array.*)))
    KEEP(*(.init_array .ctors))
    __init_array_end = .;
  }
  .data : { *(.data .data.*) }
  . = ALIGN(16);
  __image_end = .;
  .bss (NOLOAD) : {
    __bss_start = .;
    *(.bss .bss.* COMMON)
    . = ALIGN(16);
    __bss_end = .;
  }
  .stack (NOLOAD) : {
    . = ALIGN(4096);
    __stack_guard = .;
    . += 4096;
    . += 0x10000;
    __stack_top = .;
  }
  __memory_end = .;
  /DISCARD/ : { *(.comment) *(.note*) *(.eh_frame*) *(.gnu*) }
}
