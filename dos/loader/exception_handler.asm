; SPDX-License-Identifier: MIT
; Processor exceptions in protected mode: the program stops, and the way back
; to DOS prints the vector and the address. Vectors 08h-0Fh are also where
; IRQ 0-7 arrive: the master interrupt controller's in-service register tells
; which it is. Vector 08h is a task of its own, so that a double fault (a
; stack that overflowed into its guard page, or a stack pointer gone wrong)
; has a stack to be reported from. The NMI goes to its real-mode handler, as
; it would in real mode. Every other vector, apart from the slave's IRQs at
; 70h-77h, is unexpected and ends the program like an exception.

bits 32

%macro exception_stub 1
exception_stub_%1:
%if %1 == 8 || (%1 >= 10 && %1 <= 14) || %1 == 17
    push dword %1                       ; the processor pushed an error code
%else
    push dword 0                        ; no error code: a zero in its place
    push dword %1
%endif
    jmp exception_common
%endmacro

%macro shared_stub 1
shared_stub_%1:
    push dword %1
    jmp irq_or_exception
%endmacro

%assign v 0
%rep 256
%if v >= 8 && v <= 15
    shared_stub v
%elif v != 2 && v != 7 && (v < 0x70 || v > 0x77)
    exception_stub v
%endif
%assign v v + 1
%endrep

nmi_stub:
    push dword 2
    jmp reflect_irq

; Every task switch sets CR0.TS, and the next x87 instruction raises vector
; 07h: clear it and go on (the x87 has one user). With CR0.EM it is a
; fault. TS is not what tells them apart: an NMI's trip between the fault
; and the test below puts CR0 back without TS.
device_not_available_stub:
    push eax
    mov eax, cr0
    test al, CR0_EM
    jnz .fault
    clts
    pop eax
    iretd
.fault:
    pop eax
    push dword 0
    push dword 7
    jmp exception_common

; The vector 08h task, entered through its task gate: by a double fault,
; for which the processor pushes an error code on this task's stack, or by
; IRQ 0, which pushes nothing. The interrupted task's registers are in
; main_tss. Each entry resumes after the iretd that ended the one before,
; with this stack empty again.
vector8_task:
    clts
    cmp esp, vector8_stack_top
    jne .double_fault
    SAVE_REGISTERS
    mov ax, LDATA32_SEL
    mov ds, ax
    mov ax, ACTION_REFLECT | 8 << 8
    call real_mode_trip
    RESTORE_REGISTERS
    pushfd                              ; back to the interrupted task (NT set)
    or dword [esp], EFLAGS_NT
    popfd
    iretd
    jmp vector8_task
.double_fault:
    mov ax, LDATA32_SEL
    mov ds, ax
    pop dword [fault_error_code]
    mov dword [fault_vector], 8
    mov eax, [main_tss + TSS_EIP]
    mov [fault_address], eax
    mov eax, [main_tss + TSS_ESP]
    mov [fault_stack_pointer], eax
    mov byte [fault_has_stack_pointer], 1
    jmp exception_recorded

; [ESP] = vector 08h-0Fh. IRQ (vector - 8) if the controller has it in
; service; vector 0Fh is always IRQ 7 (exception 15 does not exist, and a
; spurious IRQ 7 is not in service).
irq_or_exception:
    cmp dword [esp], 15
    je reflect_irq
    push eax
    push ecx
    mov al, 0x0B                        ; read the in-service register
    out 0x20, al
    in al, 0x20
    mov ah, al
    mov al, 0x0A                        ; back to the request register
    out 0x20, al
    mov ecx, [esp + 8]
    sub ecx, 8
    shr ah, cl
    test ah, 1
    pop ecx
    pop eax
    jnz reflect_irq
    ; An exception: vectors 8 and 10-14 come with an error code, 9 without.
    cmp dword [esp], 9
    jne exception_common
    mov dword [esp], 0
    push dword 9

; [ESP] = vector, error code, EIP, CS, EFLAGS.
exception_common:
    cli
    mov ax, LDATA32_SEL
    mov ds, ax
    pop dword [fault_vector]
    pop dword [fault_error_code]
    pop dword [fault_address]
exception_recorded:
    mov eax, cr2
    mov [fault_page_address], eax
    mov byte [exit_status], EXIT_FAULT
    mov byte [fault_happened], 1
    mov al, ACTION_EXIT
    jmp real_mode_trip

bits 16

; Fills the IDT: 32-bit interrupt gates in LCODE32. DS = the loader's
; segment. Clobbers AX, BX, DI.
build_idt:
    xor bx, bx
    mov di, idt
.entry:
    mov ax, [stub_table + bx]
    mov [di], ax
    mov word [di + 2], LCODE32_SEL
    mov word [di + 4], 0x8E00
    mov word [di + 6], 0
    add di, 8
    add bx, 2
    cmp bx, 512
    jb .entry
    ret

; Vector 08h as a task gate to vector8_task. DS = the loader's segment;
; keeps every register.
vector8_as_task:
    mov word [idt + 8 * 8], 0
    mov word [idt + 8 * 8 + 2], VECTOR8_TSS_SEL
    mov word [idt + 8 * 8 + 4], 0x8500
    ret

stub_table:
%assign v 0
%rep 256
%if v == 2
    dw nmi_stub
%elif v == 7
    dw device_not_available_stub
%elif v >= 8 && v <= 15
    dw shared_stub_ %+ v
%elif v >= 0x70 && v <= 0x77
    dw irq_stub_ %+ v
%else
    dw exception_stub_ %+ v
%endif
%assign v v + 1
%endrep

align 4
fault_vector        dd 0
fault_error_code    dd 0
fault_address       dd 0
fault_page_address  dd 0
fault_stack_pointer dd 0
fault_happened      db 0
fault_has_stack_pointer db 0

TSS_EIP     equ 0x20
TSS_ESP     equ 0x38
EFLAGS_NT   equ 0x4000
CR0_EM      equ 0x04

align 4
vector8_stack:  times 1024 db 0
vector8_stack_top:

align 8
idt: times 256 * 8 db 0
