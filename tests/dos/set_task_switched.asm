; SPDX-License-Identifier: MIT
; SETTS.COM: sets CR0.TS, as a program that left the x87 to a task switch
; would leave it, so that the next x87 instruction in real mode raises
; int 7. Exit status 0; 1 in virtual-8086 mode, where CR0 is not ours.
org 0x100
    smsw ax
    test al, 1
    mov al, 1
    jnz .done
    mov eax, cr0
    or al, 8
    mov cr0, eax
    mov al, 0
.done:
    mov ah, 0x4C
    int 0x21
