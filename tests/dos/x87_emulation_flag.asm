; SPDX-License-Identifier: MIT
; EMFLAG.COM 1|0: sets (1) or clears (0) CR0.EM, as a BIOS leaves it on a
; 386 without a coprocessor: every x87 instruction then raises int 7.
org 0x100
    cmp byte [0x80], 2
    jb .done
    smsw ax
    and al, ~4
    cmp byte [0x82], '1'
    jne .write
    or al, 4
.write:
    lmsw ax
.done:
    mov ax, 0x4C00
    int 0x21
