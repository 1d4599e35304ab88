; SPDX-License-Identifier: MIT
; XMSFREE.COM: writes the XMS driver's free memory in KB (all of it, then
; the largest block) as "total largest", or "none" without a driver.
org 0x100
%include "xms_entry.inc"
    xms_find_entry .none, entry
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
