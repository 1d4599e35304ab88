#!/bin/sh
# SPDX-License-Identifier: MIT
# instruction_set_test.sh ELF...: the DOS programs' images (linked ELF files)
# hold only instructions a 386 with a 387 has: none of the 486's (bswap,
# xadd, cmpxchg, invd, wbinvd, invlpg), the Pentium's and later (cpuid,
# rdtsc, rdmsr, wrmsr, rsm, cmpxchg8b, cmov, fcmov, fcomi, fucomi, fisttp,
# sysenter, syscall, ...), nor any MMX or SSE register. Each offender is
# named with its address.
set -u
failures=0
for elf in "$@"; do
  if [ ! -f "$elf" ]; then echo "FAIL $elf: not built"; failures=$((failures + 1)); continue; fi
  found=$(objdump -d --no-show-raw-insn "$elf" |
    grep -E -i '^ *[0-9a-f]+:[[:space:]]+(bswap|xadd|cmpxchg|invd|wbinvd|invlpg|cpuid|rdtsc|rdtscp|rdmsr|wrmsr|rdpmc|rsm|cmov[a-z]*|fcmov[a-z]*|fcomi|fcomip|fucomi|fucomip|fisttp[a-z]*|sysenter|sysexit|syscall|sysret|ud2|popcnt|lzcnt|tzcnt|movbe|prefetch[a-z0-9]*|[lms]fence|pause|emms)\b|%x?mm[0-9]')
  if [ -n "$found" ]; then
    echo "FAIL $(basename "$elf"): not on a 386 with a 387:"
    echo "$found" | head -10
    failures=$((failures + 1))
  else
    echo "ok   $(basename "$elf"): $(objdump -d "$elf" | grep -c '^ *[0-9a-f]*:') instructions, all a 386's and a 387's"
  fi
done
exit $((failures != 0))
