; SPDX-License-Identifier: MIT
; XMSFREE.COM: writes the XMS driver's free memory in KB (all of it, then
; the largest block) as "total largest", or "none" without a driver.
org 0x100
    mov ax, 0x4300
    int 0x2F
    cmp al, 0x80
    jne .none
    mov ax, 0x4310
    int 0x2F
    mov [entry], bx
    mov [entry + 2], es
    mov ah, 0x08
    xor bl, bl
    call far [entry]
    push ax                     ; largest block
    movzx eax, dx               ; total
    call print_decimal
    mov dl, ' '
    mov ah, 0x02
    int 0x21
    pop ax
    movzx eax, ax
    call print_decimal
    mov dx, line_end
    jmp .print
.none:
    mov dx, none
.print:
    mov ah, 0x09
    int 0x21
    mov ax, 0x4C00
    int 0x21

%include "print_decimal.inc"

entry dd 0
none db 'none'
line_end db 13, 10, '$'
