; SPDX-License-Identifier: MIT
; VIDMODE.COM: returns the current video mode as its exit status.
org 0x100
    mov ah, 0x0F
    int 0x10
    mov ah, 0x4C
    int 0x21
