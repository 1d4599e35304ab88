; SPDX-License-Identifier: MIT
; A20STATE.COM: exit status 1 if the A20 line is on (0000:0500 and FFFF:0510
; are different bytes), 0 if addresses wrap at 1 MB.
org 0x100
%include "a20_wrap.inc"
    cli
    a20_wrap_compare
    sti
    mov al, 1
    jne .done
    mov al, 0
.done:
    mov ah, 0x4C
    int 0x21
