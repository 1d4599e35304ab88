; SPDX-License-Identifier: MIT
; The A20 line: on for the run (through the XMS driver when there is one,
; else the BIOS, port 92h or the keyboard controller), verified by memory
; wrap-around. On the way out, A20 that the loader turned on is turned off
; the way it was turned on (the XMS driver's local disable, or the same
; hardware), and a line found on is left on.

bits 16

%include "a20_wrap.inc"

A20_BY_BIOS     equ 1
A20_BY_PORT_92  equ 2
A20_BY_KBC      equ 3

; Returns with A20 on and verified, or prints why not and returns to DOS.
; DS = the loader's segment. Clobbers AX, CX.
switch_a20_on:
    cmp byte [xms_present], 0
    je .by_hardware
    mov ah, 0x05                    ; local enable
    call far [xms_entry]
    cmp ax, 1
    jne .failed
    mov byte [a20_by_xms], 1
    call a20_is_on
    jnz .done
    jmp .failed
.by_hardware:
    call a20_is_on
    jnz .done                       ; already on: leave it as found
    mov byte [a20_by_hardware], A20_BY_BIOS
    mov ax, 0x2401
    int 0x15
    call a20_is_on
    jnz .done
    mov byte [a20_by_hardware], A20_BY_PORT_92
    call port_92_a20_on
    call a20_is_on
    jnz .done
    mov byte [a20_by_hardware], A20_BY_KBC
    mov al, 0xDF                    ; the output port with A20 on
    call kbc_output_port
    call a20_settled
    jnz .done
.failed:
    mov byte [a20_by_hardware], 0
    mov dx, msg_no_a20
    jmp cannot_start
.done:
    ret

; Turns A20 back off if this loader turned it on, the way it did, and
; checks: a BIOS whose int 15h AX=2400h does nothing (many do) is followed
; by port 92h and then the keyboard controller, a way that did not take by
; the next. DS = the loader's segment. Clobbers AX, BX, CX.
restore_a20:
    cmp byte [a20_by_xms], 0
    je .hardware
    mov ah, 0x06                    ; local disable
    call far [xms_entry]
    mov byte [a20_by_xms], 0
    ret
.hardware:
    mov bl, [a20_by_hardware]
    mov byte [a20_by_hardware], 0
    cmp bl, A20_BY_BIOS
    jne .port_92
    mov ax, 0x2400
    int 0x15
    call a20_is_on
    jz .done
.port_92:
    cmp bl, A20_BY_PORT_92
    ja .kbc
    test bl, bl
    jz .done
    in al, 0x92
    and al, 0xFC                    ; A20 off, never bit 0 (reset)
    out 0x92, al
    call a20_is_on
    jz .done
.kbc:
    mov al, 0xDD                    ; the output port with A20 off
    call kbc_output_port
    mov cx, 0x100
.settle:
    call a20_is_on
    loopnz .settle
.done:
    ret

; Sets port 92h's A20 bit (1), never its reset bit (0). Clobbers AL.
port_92_a20_on:
    in al, 0x92
    or al, 2
    and al, 0xFE
    out 0x92, al
    ret

; Writes AL to the keyboard controller's output port. Clobbers AL, CX.
kbc_output_port:
    push ax
    call kbc_wait
    mov al, 0xD1                    ; write output port
    out 0x64, al
    call kbc_wait
    pop ax
    out 0x60, al
    call kbc_wait
    ret

; Waits until the keyboard controller's input buffer is empty. Clobbers AL, CX.
kbc_wait:
    mov cx, 0xFFFF
.busy:
    in al, 0x64
    test al, 2
    loopnz .busy
    ret

; a20_is_on after the line has had a moment to follow the keyboard
; controller: ZF clear if on. Clobbers CX.
a20_settled:
    mov cx, 0x100
.again:
    call a20_is_on
    loopz .again
    ret

; ZF clear when A20 is on (a20_wrap_compare). Keeps every register.
a20_is_on:
    push ds
    push es
    push ax
    a20_wrap_compare
    pop ax
    pop es
    pop ds
    ret

a20_by_xms      db 0
a20_by_hardware db 0
msg_no_a20 db 'The A20 line could not be switched on.', 13, 10, '$'
