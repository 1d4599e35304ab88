; SPDX-License-Identifier: MIT
; KEYLATER.COM [ticks]: stays resident and, some ticks of the timer later
; (55, three seconds, unless told: 1 to 65535), puts Enter into the BIOS
; keyboard buffer, as a person pressing it would. For running a program
; that runs until a key is pressed, unattended. Hooks int 1Ch, which the
; BIOS calls at every timer tick.
org 0x100

start:
    jmp install

old_1ch:    dd 0
ticks_left: dw 55

; int 1Ch: counts down; at zero stores scan code 1Ch, ASCII 0Dh at the
; buffer's tail (unless the buffer is full). All registers kept.
tick:
    pushf
    call far [cs:old_1ch]
    cmp word [cs:ticks_left], 0
    je .done
    dec word [cs:ticks_left]
    jnz .done
    push ds
    push ax
    push bx
    mov ax, 0x40
    mov ds, ax
    mov bx, [0x1C]          ; tail, an offset in segment 40h
    mov ax, bx
    add ax, 2
    cmp ax, [0x82]          ; past the buffer's end: wrap to its start
    jb .stored_next
    mov ax, [0x80]
.stored_next:
    cmp ax, [0x1A]          ; the tail would meet the head: full
    je .restore
    mov word [bx], 0x1C0D
    mov [0x1C], ax
.restore:
    pop bx
    pop ax
    pop ds
.done:
    iret

; The resident part ends here.
install:
    ; An optional count of ticks, in decimal, on the command line.
    mov si, 0x81
    xor bx, bx
.skip:
    lodsb
    cmp al, ' '
    je .skip
.digit:
    sub al, '0'
    jb .parsed
    cmp al, 9
    ja .parsed
    xor ah, ah
    imul bx, bx, 10
    add bx, ax
    lodsb
    jmp .digit
.parsed:
    test bx, bx
    jz .hook
    mov [ticks_left], bx
.hook:
    mov ax, 0x351C          ; get the old vector into es:bx
    int 0x21
    mov [old_1ch], bx
    mov [old_1ch + 2], es
    mov dx, tick
    mov ax, 0x251C          ; ds:dx is the new one
    int 0x21
    mov dx, (install - start + 0x100 + 15) / 16
    mov ax, 0x3100          ; terminate and stay resident, status 0
    int 0x21
