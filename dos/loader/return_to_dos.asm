; SPDX-License-Identifier: MIT
; Every way out ends here, in real mode: after the program's own exit, after
; a processor fault, and after a failure before the program started. Text
; mode is put back if the screen was left in another mode, a fault is
; reported, the machine state (machine_state.asm), the memory and A20 are
; given back, and DOS gets the exit status. Ctrl-C, Ctrl-Break and critical
; errors must not end the program behind the loader's back, so they have
; handlers of their own: DOS puts int 23h and 24h back at exit (under a
; DPMI host the loader first puts back the host's), the loader puts back
; int 1Bh. Where DOS ends the program
; all the same, the PSP's terminate address brings it to dos_ended_program
; first.

bits 16

; Installs the handlers and the terminate address. DS = the loader's
; segment. Clobbers AX, BX, DX.
install_dos_handlers:
    push ds
    push es
    mov es, [psp_segment]
    mov eax, [es:PSP_TERMINATE_ADDRESS]
    mov [old_terminate], eax
    mov word [es:PSP_TERMINATE_ADDRESS], dos_ended_program
    mov [es:PSP_TERMINATE_ADDRESS + 2], cs
    mov ax, 0x351B
    int 0x21
    mov [old_int_1b], bx
    mov [old_int_1b + 2], es
    push cs
    pop ds
    mov ax, 0x251B
    mov dx, note_control_break
    int 0x21
    mov byte [int_1b_taken], 1
    call take_break_vectors
    pop es
    pop ds
    ret

; Int 23h and 24h to the loader's handlers. DS = the loader's segment.
; Clobbers AX, DX.
take_break_vectors:
    mov ax, 0x2523
    mov dx, note_control_break
    int 0x21
    mov ax, 0x2524
    mov dx, fail_critical_error
    int 0x21
    ret

; Int 1Bh (the BIOS saw Ctrl-Break) and int 23h (DOS saw Ctrl-C): noted for
; the program's key test, which ends the demo as a key does; DOS is told
; nothing, so it neither ends the program nor sees a break of its own.
note_control_break:
    mov byte [cs:control_break], 1
    iret

; Int 24h: the call fails, and the program sees the error. Where DOS allows
; no Fail (AH bit 3 clear), Fail would become Abort, and DOS would end the
; program behind the loader's back: instead the loader answers Ignore where
; allowed, else Retry a few times, then Fail; the error is noted, and once
; the call has come back the loader ends the program its own way (in
; real_mode_trip, or under a DPMI host in dpmi_service_call, right after
; the call). Nothing is ended from inside the handler,
; which runs within DOS (and under a DPMI host, within the host's
; reflection). Under a DPMI host dpmi_critical_error answers the same.
fail_critical_error:
    test ah, 0x08
    jz .no_fail
    mov al, 3                           ; fail the call
    iret
.no_fail:
    mov byte [cs:critical_error_unanswered], 1
    mov al, 0                           ; ignore
    test ah, 0x20
    jnz .answer
    mov al, 1                           ; retry
    inc byte [cs:critical_error_retries]
    cmp byte [cs:critical_error_retries], CRITICAL_ERROR_RETRIES
    jbe .answer
    mov al, 3                           ; fail: DOS's own abort, as a last resort
.answer:
    iret

CRITICAL_ERROR_RETRIES equ 3

; DOS jumps here, through the PSP's terminate address, whenever the program
; ends. After the loader's own way out everything is given back: straight
; on to the parent. When DOS ended the program itself (an int 21h AH=4Ch or
; the like not through the loader), the screen, int 1Bh, A20 and the
; extended memory are given back first, with a line that says so. Under a DPMI host the host does that part. DOS has put the
; parent's stack back; a few words of it are used here.
dos_ended_program:
    cli
    push cs
    pop ds
    cld
    cmp byte [released], 0
    jne .to_parent
    mov byte [fault_happened], 0
    mov dword [pm_message], msg_dos_ended
    call report_end
    cmp byte [services.entry_mode], MODE_DPMI
    je .dpmi
    call release_all
    jmp .to_parent
.dpmi:
    mov byte [released], 1
    call restore_int_1b
    call restore_host_dos_vectors
    call restore_machine_state
.to_parent:
    jmp far [cs:old_terminate]

restore_int_1b:
    cmp byte [int_1b_taken], 0
    je .done
    push ds
    mov ax, 0x251B
    mov dx, [old_int_1b]
    mov ds, [old_int_1b + 2]
    int 0x21
    pop ds
    mov byte [int_1b_taken], 0
.done:
    ret

PSP_TERMINATE_ADDRESS equ 0x0A         ; the far address DOS goes on to when a program ends

align 4
old_int_1b      dd 0
old_terminate   dd 0
int_1b_taken    db 0
control_break   db 0
released        db 0
critical_error_unanswered db 0      ; a critical error that allowed no Fail: the program ends
critical_error_retries db 0
host_dos_vectors_kept db 0
align 4
host_int_23     dd 0                ; a DPMI host's, while the loader's are in place
host_int_24     dd 0
msg_dos_ended   db 'DOS ended the program behind the loader', 39, 's back.', 13, 10, '$'
msg_exit_through_dos db 'The program asked DOS to end it; the loader ended it instead.', 13, 10, '$'
msg_critical_error db 'A critical error that allowed no Fail: the program ends.', 13, 10, '$'

; From real_mode_trip (DS = the loader's segment, the real-mode stack).
return_to_dos:
    call report_end

release_and_exit:
    call release_all
    mov ah, 0x4C
    mov al, [exit_status]
    int 0x21

; Gives back int 1Bh, the machine state, A20 and the extended memory (the XMS
; block or the VCPI pages), once. DS = the loader's
; segment. Clobbers EAX, EBX, ECX, EDX, SI, ES.
release_all:
    mov byte [released], 1
    call restore_int_1b
    call restore_machine_state
    call restore_a20
    call release_extended_memory
    call vcpi_free_pages
    ret

; The same for a DPMI client, called in real mode through the host.
report_end_far:
    mov byte [released], 1
    call report_end
    call restore_int_1b
    call restore_host_dos_vectors
    call restore_machine_state
    retf

; Under a DPMI host, called in real mode through the host: int 23h and 24h
; to the loader's handlers, the host's kept. DS = the loader's segment.
take_dos_vectors_far:
    push es
    mov ax, 0x3523
    int 0x21
    mov [host_int_23], bx
    mov [host_int_23 + 2], es
    mov ax, 0x3524
    int 0x21
    mov [host_int_24], bx
    mov [host_int_24 + 2], es
    mov byte [host_dos_vectors_kept], 1
    call take_break_vectors
    pop es
    retf

; The host's int 23h and 24h back, if take_dos_vectors_far took them.
; DS = the loader's segment. Clobbers AX, DX.
restore_host_dos_vectors:
    cmp byte [host_dos_vectors_kept], 0
    je .done
    mov byte [host_dos_vectors_kept], 0
    push ds
    mov ax, 0x2523
    lds dx, [host_int_23]
    int 0x21
    pop ds
    push ds
    mov ax, 0x2524
    lds dx, [host_int_24]
    int 0x21
    pop ds
.done:
    ret

; Text mode back and what ended the program on the screen: the fault, or
; pm_message. DS = the loader's segment.
report_end:
    sti
    fninit
    ; The screen in the mode DOS had (after a fault, or any end that left
    ; graphics on; a program that put text mode back is left alone).
    xor ax, ax
    mov es, ax
    mov al, [es:0x449]
    cmp al, [start_video_mode]
    je .mode_ok
    xor ah, ah
    mov al, [start_video_mode]
    int 0x10
.mode_ok:
    cmp byte [fault_happened], 0
    je .after_fault
    mov dx, msg_fault
    mov ah, 0x09
    int 0x21
    mov eax, [fault_vector]
    mov cx, 2
    call print_hex
    mov dx, msg_fault_name_open
    mov ah, 0x09
    int 0x21
    call print_fault_name
    mov dx, msg_fault_at
    mov ah, 0x09
    int 0x21
    mov eax, [fault_address]
    mov cx, 8
    call print_hex
    mov dx, msg_fault_code
    mov ah, 0x09
    int 0x21
    mov eax, [fault_error_code]
    mov cx, 4
    call print_hex
    cmp byte [fault_has_stack_pointer], 0
    je .page
    mov dx, msg_fault_stack
    mov ah, 0x09
    int 0x21
    mov eax, [fault_stack_pointer]
    mov cx, 8
    call print_hex
.page:
    ; The last page fault's address: for a double fault, often the one
    ; that could not be delivered (a stack in its guard page).
    cmp dword [fault_vector], 14
    je .page_address
    cmp dword [fault_vector], 8
    jne .end_line
.page_address:
    cmp byte [services.entry_mode], MODE_DPMI
    je .end_line                        ; a DPMI host does not tell the page
    mov dx, msg_fault_page
    mov ah, 0x09
    int 0x21
    mov eax, [fault_page_address]
    mov cx, 8
    call print_hex
.end_line:
    mov dx, msg_fault_end
    mov ah, 0x09
    int 0x21
    ret
.after_fault:
    mov edx, [pm_message]
    test edx, edx
    jz .done
    cmp edx, msg_too_small              ; with the numbers
    jne .message
    call print_memory_shortfall
    mov edx, msg_too_little_end
.message:
    mov ah, 0x09
    int 0x21
.done:
    ret

; Prints the low CX hex digits of EAX, then "h".
print_hex:
    push cx
    mov bx, cx
    shl cx, 2
    ror eax, cl
    pop cx
.digit:
    rol eax, 4
    push eax
    and al, 0x0F
    add al, '0'
    cmp al, '9'
    jbe .print
    add al, 'A' - '9' - 1
.print:
    mov dl, al
    mov ah, 0x02
    int 0x21
    pop eax
    loop .digit
    mov dl, 'h'
    mov ah, 0x02
    int 0x21
    ret

; Prints EAX in decimal. Clobbers EAX, EBX, ECX, EDX.
print_decimal:
    mov ebx, 10
    xor cx, cx
.divide:
    xor edx, edx
    div ebx
    push dx
    inc cx
    test eax, eax
    jnz .divide
.digit:
    pop dx
    add dl, '0'
    mov ah, 0x02
    int 0x21
    loop .digit
    ret

; Prints the name of the fault's vector.
print_fault_name:
    mov eax, [fault_vector]
    mov dx, msg_name_other
    cmp eax, 32
    jae .print
    mov bx, ax
    shl bx, 1
    mov dx, [fault_names + bx]
.print:
    mov ah, 0x09
    int 0x21
    ret

msg_fault db 13, 10, 'Processor fault: vector $'
msg_fault_name_open db ' ($'
msg_fault_at db ') at address $'
msg_fault_code db ', error code $'
msg_fault_stack db ', stack pointer $'
msg_fault_page db ', page address $'
msg_fault_end db '.', 13, 10, '$'

name_0  db 'division error$'
name_1  db 'debug$'
name_2  db 'non-maskable interrupt$'
name_3  db 'breakpoint$'
name_4  db 'overflow$'
name_5  db 'bound range exceeded$'
name_6  db 'invalid opcode$'
name_7  db 'device not available$'
name_8  db 'double fault$'
name_9  db 'coprocessor segment overrun$'
name_10 db 'invalid TSS$'
name_11 db 'segment not present$'
name_12 db 'stack fault$'
name_13 db 'general protection$'
name_14 db 'page fault$'
name_16 db 'floating-point error$'
name_17 db 'alignment check$'
name_18 db 'machine check$'
msg_name_other db 'unexpected interrupt$'
fault_names:
    dw name_0, name_1, name_2, name_3, name_4, name_5, name_6, name_7
    dw name_8, name_9, name_10, name_11, name_12, name_13, name_14, msg_name_other
    dw name_16, name_17, name_18
    times 13 dw msg_name_other
