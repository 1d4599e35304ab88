; SPDX-License-Identifier: MIT
; CTRLCRUN.COM: runs C:\BLOB.EXE in the current folder and, three timer
; ticks (about 165 ms) after starting it, puts Ctrl-C into the BIOS keyboard
; queue, as a user's keystroke while the program loads a big mesh. Exit
; status: the program's; 255 if it could not be started.
org 0x100
CTRL_C_KEY  equ 0x2E03                  ; scan code 2Eh, character 03h
TICKS       equ 3
    mov sp, stack_top                   ; the stack inside the 4 KB kept below
    mov ah, 0x4A
    mov bx, 0x100
    int 0x21
    mov ax, 0x351C
    int 0x21
    mov [old_1c], bx
    mov [old_1c + 2], es
    mov ax, 0x251C
    mov dx, tick
    int 0x21
    mov [exec_tail + 2], cs
    mov [exec_fcb1 + 2], cs
    mov [exec_fcb2 + 2], cs
    push cs
    pop es
    mov bx, exec_block
    mov dx, program
    mov ax, 0x4B00
    int 0x21
    mov bl, 255
    jc .unhook
    mov ah, 0x4D                        ; the program's status -> AL
    int 0x21
    mov bl, al
.unhook:
    push ds
    mov ax, 0x251C
    lds dx, [old_1c]
    int 0x21
    pop ds
    mov al, bl
    mov ah, 0x4C
    int 0x21

; Int 1Ch: counts the ticks down, then queues Ctrl-C once.
tick:
    cmp byte [cs:ticks_left], 0
    je .chain
    dec byte [cs:ticks_left]
    jnz .chain
    push ax
    push cx
    mov ah, 0x05
    mov cx, CTRL_C_KEY
    int 0x16
    pop cx
    pop ax
.chain:
    jmp far [cs:old_1c]

old_1c      dd 0
ticks_left  db TICKS
program     db 'C:\BLOB.EXE', 0
empty_tail  db 0, 13
exec_block  dw 0                        ; the environment: this program's
exec_tail   dw empty_tail, 0
exec_fcb1   dw fcb, 0
exec_fcb2   dw fcb, 0
fcb         times 16 db 0
align 2
            times 256 db 0
stack_top:
