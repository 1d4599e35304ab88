; SPDX-License-Identifier: MIT
; What the loader changes in the PC and in DOS beyond memory, A20 and the
; video mode, noted at start and put back on every way out: the interrupt
; controllers' masks (the program's key test masks IRQ 1 for a moment), and
; DOS's BREAK setting, off while the program runs so that DOS neither checks
; for Ctrl-C at each file call nor writes ^C (the program's key test takes
; Ctrl-C from the BIOS queue itself).

bits 16

; In real or virtual-8086 mode, DS = the loader's segment. Clobbers AX, DX.
note_machine_state:
    in al, 0xA1
    mov ah, al
    in al, 0x21
    mov [start_pic_masks], ax
    mov ax, 0x3300                      ; BREAK -> DL
    int 0x21
    mov [start_break], dl
    mov ax, 0x3301
    xor dl, dl
    int 0x21
    mov byte [machine_state_noted], 1
    ret

; Puts back what note_machine_state found, once. Same modes and registers.
restore_machine_state:
    cmp byte [machine_state_noted], 0
    je .done
    mov byte [machine_state_noted], 0
    mov ax, [start_pic_masks]
    out 0x21, al
    mov al, ah
    out 0xA1, al
    mov ax, 0x3301
    mov dl, [start_break]
    int 0x21
.done:
    ret

start_pic_masks     dw 0            ; master in the low byte, slave in the high
start_break         db 0
machine_state_noted db 0
