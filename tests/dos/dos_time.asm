; SPDX-License-Identifier: MIT
; DOSTIME.COM: prints DOS's time of day as HH:MM:SS.hh (int 21h AH=2Ch).
org 0x100
    mov ah, 0x2C
    int 0x21
    mov al, ch
    call two_digits
    mov al, ':'
    call put
    mov al, cl
    call two_digits
    mov al, ':'
    call put
    mov al, dh
    call two_digits
    mov al, '.'
    call put
    mov al, dl
    call two_digits
    mov al, 13
    call put
    mov al, 10
    call put
    mov ax, 0x4C00
    int 0x21
two_digits:             ; AL = 0 ... 99
    xor ah, ah
    push dx
    mov dl, 10
    div dl
    push ax
    add al, '0'
    call put
    pop ax
    mov al, ah
    add al, '0'
    call put
    pop dx
    ret
put:                    ; AL
    push dx
    push ax
    mov dl, al
    mov ah, 0x02
    int 0x21
    pop ax
    pop dx
    ret
