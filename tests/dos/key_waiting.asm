; SPDX-License-Identifier: MIT
; KEYWAIT.COM: exit status 1 if keystrokes wait in the BIOS queue, else 0;
; takes them, so that they do not reach the next program.
org 0x100
    xor bl, bl
.next:
    mov ah, 0x01
    int 0x16
    jz .done
    mov bl, 1
    xor ah, ah
    int 0x16
    jmp .next
.done:
    mov al, bl
    mov ah, 0x4C
    int 0x21
