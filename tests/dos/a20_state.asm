; SPDX-License-Identifier: MIT
; A20STATE.COM: exit status 1 if the A20 line is on (0000:0500 and FFFF:0510
; are different bytes), 0 if addresses wrap at 1 MB.
org 0x100
    cli
    xor ax, ax
    mov ds, ax
    dec ax
    mov es, ax
    mov al, [ds:0x500]
    mov ah, [es:0x510]
    mov byte [ds:0x500], 0x00
    mov byte [es:0x510], 0xFF
    cmp byte [ds:0x500], 0xFF
    mov [es:0x510], ah
    mov [ds:0x500], al
    sti
    mov al, 1
    jne .done
    mov al, 0
.done:
    mov ah, 0x4C
    int 0x21
