; SPDX-License-Identifier: MIT
; NMICOUNT.COM: a real-mode NMI handler that only counts, for the tests.
;   NMICOUNT.COM i   installs it, resident (vector 2)
;   NMICOUNT.COM     writes the count, puts the old vector 2 back, frees
;                    the handler; exit status 0 if it counted any NMI, 1 if
;                    none, 2 if it is not installed
; The firmware's own handler need not survive an NMI that arrives while it
; or another of its interrupt handlers runs; this one holds nothing but a
; count, so any number of NMIs, anywhere, come to no harm.
org 0x100
start:
    jmp main

signature   db 'NMICOUNT'
count       dd 0
old_vector  dd 0

nmi_handler:
    add word [cs:count], 1
    adc word [cs:count + 2], 0
    iret
resident_end:

main:
    mov cl, [0x80]                      ; the command line: an "i" in it?
    xor ch, ch
    mov di, 0x81
    mov al, 'i'
    repne scasb
    jne report
    ; Install: the old vector kept, ours in, the code up to resident_end kept.
    mov ax, 0x3502
    int 0x21
    mov [old_vector], bx
    mov [old_vector + 2], es
    mov ax, 0x2502
    mov dx, nmi_handler
    int 0x21
    mov es, [0x2C]                      ; the environment: not needed
    mov ah, 0x49
    int 0x21
    mov ax, 0x3100
    mov dx, (resident_end - $$ + 0x100 + 15) / 16
    int 0x21

report:
    mov ax, 0x3502
    int 0x21                            ; ES = the resident copy's segment
    mov di, signature
    mov si, di
    mov cx, 8
    repe cmpsb
    mov al, 2
    jne .exit
    ; The count, in decimal.
    mov eax, [es:count]
    push es
    call print_decimal
    mov dx, line_end
    mov ah, 0x09
    int 0x21
    pop es
    ; The old vector back, and the resident copy freed.
    push ds
    lds dx, [es:old_vector]
    mov ax, 0x2502
    int 0x21
    pop ds
    mov ah, 0x49
    int 0x21
    mov eax, [es:count]
    test eax, eax
    setz al
.exit:
    mov ah, 0x4C
    int 0x21

%include "print_decimal.inc"

line_end db 13, 10, '$'
