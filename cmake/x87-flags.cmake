# SPDX-License-Identifier: MIT
# Code for a 386 and its 387 with the arithmetic the host has to the bit:
# no SSE or MMX (the x87 only), no cmov or fcomi, no 486 instructions;
# -frounding-math keeps float(double(f) + d) a double add rounded to float,
# which the optimiser would otherwise turn into a float add that the x87
# holds in extended precision. The precision control is set to 53 bits at
# start-up (pc/x87_control.h: dos/runtime/start.cpp, tools/frame_dump/blob_dump.cpp).
set(BLOB_X87_FLAGS "-m32 -march=i386 -mfpmath=387 -mno-sse -mno-mmx -frounding-math -ffp-contract=off")
# The code generation BLOB.EXE has, which the x87 cross-check shares so that
# it runs the same machine code: no operating system below, so no
# exceptions, no RTTI, no stack protector, no unwind tables, no thread-safe
# statics (one thread), absolute addresses (no position-independent code);
# each function and datum in a section of its own, so that the DOS image
# leaves out what the program never calls.
set(BLOB_DOS_CODE_FLAGS "-fno-exceptions -fno-rtti -fno-pic -fno-stack-protector -fno-asynchronous-unwind-tables -fno-unwind-tables -fno-threadsafe-statics -ffunction-sections -fdata-sections")
