; SPDX-License-Identifier: MIT
; Trips to real mode while the program runs: its software interrupt calls
; (with the registers both ways) and the hardware interrupts that arrive in
; protected mode, handed to their real-mode handlers, so that the timer and
; the keyboard are served as if the program ran in real mode.
;
; A trip is not re-entrant: it keeps the protected-mode stack in one place
; (pm_esp, pm_ss), its action in rm_action and its registers in rm_regs,
; and runs on the one real-mode stack. So interrupts are off from the entry
; of every way in (service_call's cli, the interrupt gates) until the
; caller's popfd or iretd on the way back; the real-mode handlers may turn
; them on while they run, but then the processor is in real mode and an
; interrupt goes to the real-mode vector table, not here.
;
; The NMI is the one interrupt cli does not hold back, and the bit that
; masks it at port 70h is not kept by every machine (nor by emulators).
; So the switches themselves are made safe for it: from the first
; instruction of a trip to the last (and on the first way in, from real
; mode until pm_start has its own segments), IDTR holds switch_idt, whose
; vector 2 is valid read either way, as a protected-mode gate
; (switch_nmi_pm) and as a real-mode vector (switch_nmi_real). Both only
; note the NMI, which goes to its real-mode handler once the trip is in
; real mode, or by one more trip at its end. A nested trip would overwrite
; pm_esp and the real-mode stack. The stacks used while the segment caches
; are half switched are valid in both modes too (switch_stack, and the
; real-mode one loaded with lss), so that an NMI's frame lands where it may.

bits 32

; The registers a trip keeps for the interrupted code: pushad (eight
; doublewords), then the four data segment registers, a doubleword each.
%macro SAVE_REGISTERS 0
    pushad
    push ds
    push es
    push fs
    push gs
%endmacro
%macro RESTORE_REGISTERS 0
    pop gs
    pop fs
    pop es
    pop ds
    popad
%endmacro
SAVED_REGISTER_BYTES equ 8 * 4 + 4 * 4

; A far call from the program: raises rm_regs.vector in real mode with the
; registers in rm_regs, and leaves the registers of the return there.
; In: rm_regs. Out: rm_regs. Every register and the flags kept; interrupts
; as they were (popfd).
service_call:
    pushfd
    cli
    SAVE_REGISTERS
    mov ax, LDATA32_SEL
    mov ds, ax
    call dos_exit_status
    jc .exit
    mov al, ACTION_CALL
    call real_mode_trip
    RESTORE_REGISTERS
    popfd
    o32 retf
.exit:
    mov [exit_status], al
    mov dword [pm_message], msg_exit_through_dos
    mov al, ACTION_EXIT
    jmp real_mode_trip

; Whether rm_regs ask DOS to end the program (int 20h, int 21h AH=00h, 31h
; or 4Ch, int 27h): DOS would end it behind the loader's back, so the
; service calls end it the loader's way instead. Carry set and AL = the
; exit status if so. In: DS = the loader's data. Clobbers AX.
dos_exit_status:
    mov al, [rm_regs.vector]
    cmp al, 0x20
    je .status_0
    cmp al, 0x27
    je .status_0
    cmp al, 0x21
    jne .not_exit
    mov ax, [rm_regs.eax]
    cmp ah, 0x4C
    je .status_al
    cmp ah, 0x31
    je .status_al
    test ah, ah
    jz .status_0
.not_exit:
    clc
    ret
.status_0:
    xor al, al
.status_al:
    stc
    ret

; A far call from the program: returns to DOS with exit status AL. Never
; returns.
service_exit:
    cli
    mov bx, LDATA32_SEL
    mov ds, bx
    mov [exit_status], al
    mov al, ACTION_EXIT
    jmp real_mode_trip

; Hardware interrupt stubs: each pushes its real-mode vector.
; (IRQ 0-7 arrive on vectors 08h-0Fh, shared with processor exceptions;
; exception_handler.asm tells them apart and comes here for an IRQ.)
%assign v 0x70
%rep 8
irq_stub_ %+ v:
    push dword v
    jmp reflect_irq
%assign v v + 1
%endrep

; [ESP] = the real-mode vector; below it the interrupted code's frame (EIP,
; CS, EFLAGS), from an interrupt gate: interrupts are off. Every register
; kept; iretd puts the interrupted code's flags back.
reflect_irq:
    SAVE_REGISTERS
    mov ax, LDATA32_SEL
    mov ds, ax
    mov eax, [esp + SAVED_REGISTER_BYTES]   ; the vector the stub pushed
    mov ah, al
    mov al, ACTION_REFLECT
    call real_mode_trip
    RESTORE_REGISTERS
    add esp, 4
    iretd

; To real mode and back, doing action AL there (ACTION_CALL: rm_regs both
; ways; ACTION_REFLECT: the hardware interrupt AH; ACTION_EXIT does not
; come back). They reach rm_action and rm_vector only once switch_idt is
; in place: an NMI's trip before that would overwrite them. In:
; interrupts off, DS = LDATA32, any 32-bit stack. Out: the same stack,
; DS = ES = FS = GS = LDATA32; EAX-EDX, ESI, EDI and EBP changed.
real_mode_trip:
    lidt [switch_idtr]                  ; an NMI from here on is only noted
    mov [rm_action], al
    mov [rm_vector], ah
    ; pm_ss must follow pm_esp: lss loads both from there on the way back.
    mov [pm_esp], esp
    mov [pm_ss], ss
    cmp byte [services.entry_mode], MODE_VCPI
    je vcpi_to_v86                      ; the server switches, to .real
    ; A stack in the loader's first 64 KB: the same bytes through LDATA32
    ; and through DATA16, and in real mode until lss below.
    lss esp, [switch_stack_pointer]
    jmp CODE16_SEL:.protected_16
bits 16
.protected_16:
    ; Real mode keeps each segment register's hidden limit and attributes
    ; as protected mode leaves them: DATA16's (64 KB, writable, 16-bit) are
    ; what real-mode code expects. The 4 GB flat ones would let its
    ; offsets run past 64 KB, and SS's 32-bit size would make it use ESP.
    mov ax, DATA16_SEL
    mov ds, ax
    mov es, ax
    mov fs, ax
    mov gs, ax
    mov ss, ax
    ; Paging off here is safe: this code runs where its linear address is
    ; its physical one (the first megabyte is mapped one to one), so the
    ; next instruction is fetched from the same place either way. TS off:
    ; real-mode code meeting an x87 instruction would raise int 7.
    mov eax, cr0
    and eax, 0x7FFFFFF6                 ; protection, paging and task switched off
    mov cr0, eax
    ; A far jump loads CS with a real-mode segment and empties the prefetch
    ; queue, which still holds instructions decoded in protected mode.
    jmp far [cs:rm_resume]
.real:
    mov ax, [cs:load_segment]
    mov ds, ax
    mov es, ax
    mov fs, ax
    mov gs, ax
    lss sp, [rm_stack_pointer]          ; SS and SP at once: no NMI between
    cmp byte [services.entry_mode], MODE_VCPI
    je .idt_ready                       ; virtual-8086 mode: the server's
    lidt [real_idtr]
.idt_ready:
    ; An NMI noted on the way here goes to its handler now.
    cmp byte [nmi_pending], 0
    je .no_nmi
    mov byte [nmi_pending], 0
    int 2
.no_nmi:
    cmp byte [rm_action], ACTION_CALL
    je .call
    cmp byte [rm_action], ACTION_REFLECT
    jne return_to_dos
    ; A hardware interrupt: the handler in the real-mode vector table.
    movzx bx, byte [rm_vector]
    shl bx, 2
    xor ax, ax
    mov es, ax
    pushf
    call far [es:bx]
    jmp .back
.call:
    movzx bx, byte [rm_regs.vector]
    shl bx, 2
    xor ax, ax
    mov es, ax
    mov eax, [es:bx]
    mov [rm_target], eax
    mov eax, [rm_regs.eax]
    mov ebx, [rm_regs.ebx]
    mov ecx, [rm_regs.ecx]
    mov edx, [rm_regs.edx]
    mov esi, [rm_regs.esi]
    mov edi, [rm_regs.edi]
    mov ebp, [rm_regs.ebp]
    mov es, [rm_regs.es]
    push word [rm_regs.ds]
    pop ds
    pushf                               ; as INT does, without the IF change
    call far [cs:rm_target]
    cli
    push ds
    mov ds, [cs:load_segment]
    mov [rm_regs.eax], eax
    mov [rm_regs.ebx], ebx
    mov [rm_regs.ecx], ecx
    mov [rm_regs.edx], edx
    mov [rm_regs.esi], esi
    mov [rm_regs.edi], edi
    mov [rm_regs.ebp], ebp
    mov [rm_regs.es], es
    pop word [rm_regs.ds]
    pushf
    pop word [rm_regs.flags]
    ; A critical error that allowed no Fail came during the call: the
    ; program ends here, now that DOS has returned.
    cmp byte [critical_error_unanswered], 0
    je .back
    mov byte [exit_status], EXIT_ABORT
    mov dword [pm_message], msg_critical_error
    jmp return_to_dos
.back:
    cli
    mov ax, [cs:load_segment]
    mov ds, ax
    cmp byte [services.entry_mode], MODE_VCPI
    je vcpi_to_protected                ; the server switches, to .protected_32
    ; switch_nmi_pm addresses the frame through ESP on this 16-bit stack.
    movzx esp, sp
    mov dword [switch_rejoin], .protected_32
    lidt [switch_idtr]
    mov eax, [protected_cr0]
    mov cr0, eax
    jmp dword LCODE32_SEL:.protected_32
bits 32
.protected_32:
    ; FS and GS too: real-mode values left there would fault when an NMI's
    ; trip before the caller's own restore pushed and popped them.
    mov ax, LDATA32_SEL
    mov ds, ax
    mov es, ax
    mov fs, ax
    mov gs, ax
    lss esp, [pm_esp]
    mov dword [switch_rejoin], 0
    lidt [pm_idtr]
    ; On into deliver_noted_nmi: an NMI noted on the way, to its handler.

; An NMI that switch_idt noted, handed to its real-mode handler by a trip of
; its own. In: DS = LDATA32, interrupts off, IDTR = pm_idtr. Out: as a trip.
deliver_noted_nmi:
    mov al, 0
    xchg al, [nmi_pending]              ; read and cleared at once: none lost or doubled
    test al, al
    jz .none
    mov ax, ACTION_REFLECT | 2 << 8
    jmp real_mode_trip
.none:
    ret

; Vector 2 of switch_idt in protected mode: notes the NMI. On the way up
; to protected mode, CS, DS and SS may still hold real-mode values (CS
; until the far jump) that iretd and a pop could not load: there the frame
; is pointed at switch_rejoin, code that is safe to run again from its
; start and loads every segment register it needs, and DS is left as set
; here. On the way down (switch_rejoin 0), everything goes back as it was.
switch_nmi_pm:
    push eax
    mov ax, ds
    push eax
    mov ax, LDATA32_SEL
    mov ds, ax
    mov byte [nmi_pending], 1
    mov eax, [switch_rejoin]
    test eax, eax
    jnz .rejoin
    pop eax
    mov ds, ax
    pop eax
    iretd
.rejoin:
    mov [esp + 8], eax                  ; above the two pushes: EIP, CS
    mov dword [esp + 12], LCODE32_SEL
    pop eax
    pop eax
    iretd
bits 16

; Vector 2 of switch_idt read as a real-mode vector: notes the NMI. Right
; after protection goes off, CS still holds CODE16_SEL until the far jump,
; and the frame has that selector, which iret would load as a segment: the
; frame gets the loader's segment, the one every switch runs in here.
switch_nmi_real:
    mov byte [cs:nmi_pending], 1
    push bp
    mov bp, sp
    mov word [bp + 4], cs               ; above BP and IP
    pop bp
    iret

bits 16
align 4
rm_resume   dw real_mode_trip.real, 0   ; far pointer; the segment is set at start
rm_target   dd 0
pm_esp      dd 0
pm_ss       dw 0
rm_vector   db 0
rm_action   db 0
nmi_pending db 0                        ; an NMI arrived during a switch
align 4
switch_rejoin dd 0                      ; on the way up: where switch_nmi_pm resumes

; The IDT of the switches, three entries long. Bytes 8-11 are vector 2 in
; real mode (offset, segment: the segment is set at start) and, unused, the
; low half of gate 1; bytes 16-23 are gate 2 in protected mode.
align 8
switch_idt:
    dq 0
    dw switch_nmi_real, 0, 0, 0
    dw switch_nmi_pm, LCODE32_SEL, 0x8E00, 0
switch_idt_end:
switch_idtr dw switch_idt_end - switch_idt - 1
            dd 0                        ; linear, set at start
align 4
switch_stack_pointer dd switch_stack_top
                     dw LDATA32_SEL
switch_stack: times 128 db 0
switch_stack_top:

; The registers of a real-mode call: layout.inc's RealModeRegisters (checked
; in layout_check.asm). If this changes, change the struc.
align 4
rm_regs:
.eax    dd 0
.ebx    dd 0
.ecx    dd 0
.edx    dd 0
.esi    dd 0
.edi    dd 0
.ebp    dd 0
.ds     dw 0
.es     dw 0
.flags  dw 0
.vector db 0
        db 0
rm_regs_end:
