; SPDX-License-Identifier: MIT
; The processor the program needs: a 386 or later with a floating-point
; unit of the 387's kind. Whether a virtual-8086 monitor runs DOS is noted in
; in_virtual_8086.

bits 16

; Returns if all is well; otherwise prints why and returns to DOS.
; DS = the loader's segment. Clobbers AX.
check_processor:
    pushf
    ; An 8086 or 80186 keeps flag bits 12-15 set.
    pushf
    pop ax
    and ax, 0x0FFF
    push ax
    popf
    pushf
    pop ax
    and ax, 0xF000
    cmp ax, 0xF000
    je .not_386
    ; A 286 in real mode keeps bits 12-14 clear.
    mov ax, 0x7000
    push ax
    popf
    pushf
    pop ax
    test ax, 0x7000
    jz .not_386
    popf
    ; Protection enabled while DOS runs: a virtual-8086 monitor is in charge.
    smsw ax
    ; CR0.EM: x87 instructions are to be emulated, as a BIOS sets it on a
    ; 386 without a coprocessor. Each would raise int 7, whose handler is
    ; most often a bare IRET: FNINIT would run for ever.
    test al, 4
    jnz .no_fpu
    and al, 1
    mov [in_virtual_8086], al
    jnz .task_switch_kept
    ; CR0.TS left set by an earlier program would make the first x87
    ; instruction raise int 7 in real mode. (In virtual-8086 mode that is
    ; the monitor's business.)
    clts
.task_switch_kept:
    ; An FPU answers FNINIT with a clear status word and the default control word.
    fninit
    mov word [fpu_probe], 0x5A5A
    fnstsw [fpu_probe]
    cmp byte [fpu_probe], 0
    jne .no_fpu
    fnstcw [fpu_probe]
    mov ax, [fpu_probe]
    and ax, 0x103F
    cmp ax, 0x003F
    jne .no_fpu
    ; A 287 after FNINIT has projective infinity, where +inf = -inf; the 387
    ; and later keep them apart. The 287 lacks FUCOM and the like, which
    ; the program uses.
    fld1
    fldz
    fdivp st1, st0                  ; +inf
    fld st0
    fchs                            ; -inf
    fcompp
    fnstsw [fpu_probe]
    fninit
    mov ax, [fpu_probe]
    sahf
    je .fpu_287
    ret
.not_386:
    popf
    mov dx, msg_not_386
    jmp cannot_start
.no_fpu:
    mov dx, msg_no_fpu
    jmp cannot_start
.fpu_287:
    mov dx, msg_fpu_287
    jmp cannot_start

fpu_probe dw 0
in_virtual_8086 db 0
msg_not_386 db 'This program needs a 386 processor or later.', 13, 10, '$'
msg_no_fpu db 'This program needs a math coprocessor (a 386 with a 387, or a 486DX or later).', 13, 10, '$'
msg_fpu_287 db 'This program needs a 387 math coprocessor or later; this one is a 287.', 13, 10, '$'
msg_virtual_8086 db 'The processor is in virtual-8086 mode: a memory manager such as EMM386 is', 13, 10
    db 'running, and it offers no VCPI. Turn its VCPI on (for EMM386 and its kin: no', 13, 10
    db 'NOVCPI option in CONFIG.SYS), or start DOS without it (keeping HIMEM.SYS),', 13, 10
    db 'then run this program again.', 13, 10, '$'
