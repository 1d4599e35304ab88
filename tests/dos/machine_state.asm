; SPDX-License-Identifier: MIT
; STATE.COM: writes one line of what a DOS program may leave changed behind
; it, to compare before and after: the largest free conventional block, the
; XMS driver's free memory, the EMS driver's free pages, the interrupt
; controllers' masks, A20, the video mode and BREAK, and the vectors 08h,
; 09h, 1Bh, 1Ch, 23h, 24h, 2Fh, 67h, 70h, 74h and 75h. E.g.
;   conv 598 KB, xms 14834 KB, ems none, pic B8 8E, a20 on, mode 03, break off,
;   08 F000:FEA5 09 ...
org 0x100
%include "a20_wrap.inc"
%include "xms_entry.inc"
    cld
    mov ah, 0x4A                        ; this program down to 4 KB, the rest free
    mov bx, 0x100
    int 0x21
    ; Conventional memory: the largest block DOS would give.
    mov dx, text_conv
    call print
    mov ah, 0x48
    mov bx, 0xFFFF
    int 0x21
    movzx eax, bx
    shr eax, 6
    call print_decimal
    mov dx, text_kb
    call print
    ; XMS: the free total.
    mov dx, text_xms
    call print
    xms_find_entry .no_xms, xms_entry
    mov ah, 0x08
    xor bl, bl
    call far [xms_entry]
    movzx eax, dx
    call print_decimal
    mov dx, text_kb
    call print
    jmp .ems
.no_xms:
    mov dx, text_none
    call print
.ems:
    ; EMS: the free pages, where a driver answers.
    mov dx, text_ems
    call print
    xor ax, ax
    mov es, ax
    cmp dword [es:0x67 * 4], 0
    je .no_ems
    mov ah, 0x40                        ; status
    int 0x67
    test ah, ah
    jnz .no_ems
    mov ah, 0x42                        ; -> BX free pages, DX all
    int 0x67
    test ah, ah
    jnz .no_ems
    movzx eax, bx
    call print_decimal
    mov dx, text_pages
    call print
    jmp .pic
.no_ems:
    mov dx, text_none
    call print
.pic:
    mov dx, text_pic
    call print
    in al, 0x21
    call print_hex_byte
    mov dl, ' '
    mov ah, 0x02
    int 0x21
    in al, 0xA1
    call print_hex_byte
    ; A20: on if 0000:0500 and FFFF:0510 are different bytes.
    mov dx, text_a20
    call print
    push ds
    cli
    a20_wrap_compare
    sti
    pop ds
    mov dx, text_on
    jne .a20_print
    mov dx, text_off
.a20_print:
    call print
    mov dx, text_mode
    call print
    mov ah, 0x0F
    int 0x10
    call print_hex_byte
    mov dx, text_break
    call print
    mov ax, 0x3300
    int 0x21
    mov dx, text_on
    test dl, dl
    jnz .break_print
    mov dx, text_off
.break_print:
    call print
    ; The vectors.
    mov si, vectors
.vector:
    lodsb
    cmp al, 0xFF
    je .done
    push ax
    mov dl, ' '
    mov ah, 0x02
    int 0x21
    pop ax
    push ax
    call print_hex_byte
    mov dl, ' '
    mov ah, 0x02
    int 0x21
    pop ax
    movzx bx, al
    shl bx, 2
    xor ax, ax
    mov es, ax
    mov ax, [es:bx + 2]
    call print_hex_word
    mov dl, ':'
    mov ah, 0x02
    int 0x21
    mov ax, [es:bx]
    call print_hex_word
    jmp .vector
.done:
    mov dx, text_end
    call print
    mov ax, 0x4C00
    int 0x21

; Prints the $-terminated text at DX.
print:
    mov ah, 0x09
    int 0x21
    ret

; Prints AX, four hex digits. Clobbers AX, CX, DX.
print_hex_word:
    push ax
    mov al, ah
    call print_hex_byte
    pop ax
; Prints AL, two hex digits. Clobbers AX, CX, DX.
print_hex_byte:
    mov cx, 2
    mov ah, al
.digit:
    rol ah, 4
    mov dl, ah
    and dl, 0x0F
    add dl, '0'
    cmp dl, '9'
    jbe .print
    add dl, 'A' - '9' - 1
.print:
    push ax
    mov ah, 0x02
    int 0x21
    pop ax
    loop .digit
    ret

%include "print_decimal.inc"

xms_entry dd 0
vectors db 0x08, 0x09, 0x1B, 0x1C, 0x23, 0x24, 0x2F, 0x67, 0x70, 0x74, 0x75, 0xFF
text_conv db 'conv $'
text_kb db ' KB$'
text_pages db ' pages$'
text_xms db ', xms $'
text_ems db ', ems $'
text_none db 'none$'
text_pic db ', pic $'
text_a20 db ', a20 $'
text_on db 'on$'
text_off db 'off$'
text_mode db ', mode $'
text_break db ', break $'
text_end db 13, 10, '$'
