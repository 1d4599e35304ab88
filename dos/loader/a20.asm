; The A20 line: on for the run (through the XMS driver when there is one,
; else the BIOS, port 92h or the keyboard controller), verified by memory
; wrap-around, and put back as it was on the way out.

bits 16

; Returns with A20 on and verified, or prints why not and returns to DOS.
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
    mov byte [a20_by_hardware], 1
    mov ax, 0x2401                  ; BIOS
    int 0x15
    call a20_is_on
    jnz .done
    in al, 0x92                     ; fast A20: bit 1, never bit 0 (reset)
    or al, 2
    and al, 0xFE
    out 0x92, al
    call a20_is_on
    jnz .done
    call kbc_wait                   ; keyboard controller output port
    mov al, 0xD1
    out 0x64, al
    call kbc_wait
    mov al, 0xDF
    out 0x60, al
    call kbc_wait
    mov cx, 0x100
.settle:
    call a20_is_on
    jnz .done
    loop .settle
.failed:
    mov dx, msg_no_a20
    jmp cannot_start
.done:
    ret

; Turns A20 back off if this loader turned it on.
restore_a20:
    cmp byte [a20_by_xms], 0
    je .hardware
    mov ah, 0x06                    ; local disable
    call far [xms_entry]
    mov byte [a20_by_xms], 0
    ret
.hardware:
    cmp byte [a20_by_hardware], 0
    je .done
    mov ax, 0x2400
    int 0x15
    mov byte [a20_by_hardware], 0
.done:
    ret

kbc_wait:
    mov cx, 0xFFFF
.busy:
    in al, 0x64
    test al, 2
    loopnz .busy
    ret

; ZF clear when A20 is on: 0000:0500 and FFFF:0510 are different bytes.
a20_is_on:
    push ds
    push es
    push ax
    xor ax, ax
    mov ds, ax
    dec ax
    mov es, ax
    mov al, [ds:0x500]
    mov ah, [es:0x510]
    mov byte [ds:0x500], 0x00
    mov byte [es:0x510], 0xFF
    cmp byte [ds:0x500], 0xFF
    mov [es:0x510], ah
    mov [ds:0x500], al
    pop ax
    pop es
    pop ds
    ret

a20_by_xms      db 0
a20_by_hardware db 0
msg_no_a20 db 'The A20 line could not be switched on.', 13, 10, '$'
