; SPDX-License-Identifier: MIT
; The loader as the client of a DPMI host (int 2Fh AX=1687h): it enters
; protected mode through the host's switch entry as a 32-bit client, takes
; one memory block from int 31h, and gives the program code and data
; selectors whose base puts PROGRAM_BASE at the start of that block. Where
; the host allows it (DPMI 1.0) the block is at linear 2 * PROGRAM_BASE,
; above 4 MB reserved and never committed for program addresses 0 to
; PROGRAM_BASE (a null pointer faults); else at PROGRAM_BASE (base 0); else
; where the host puts it. The first megabyte is reached at a fixed offset
; through the same selectors (services.low_memory), by wrap-around at 4 GB
; where the base is not 0. Real-mode
; interrupts go through int 31h AX=0300h; hardware interrupts are the
; host's to reflect; processor exceptions come to handlers set with int 31h
; AX=0203h, which end the program as a fault does; int 23h and 24h go to the
; loader's real-mode handlers, with protected-mode ones (AX=0205h) behind
; them; I/O ports are used as the host allows. Where the PC has less than 8
; MB the block is taken where the host puts it (AX=0501h). The way out
; reports and gives back the machine state in real mode (AX=0301h), puts
; the host's handlers back, frees the block and the descriptors, and leaves
; through int 21h AH=4Ch in protected mode.

bits 16

DPMI_RM_STACKS      equ 2           ; real-mode stacks of our own for nested calls
DPMI_RM_STACK_BYTES equ (RM_STACK_BYTES - LOADER_STACK_TOP) / DPMI_RM_STACKS
DPMI_TOTAL_PAGES_OFS equ 0x18      ; in AX=0500h's answer: the physical memory in pages
DPMI_MAX_BLOCK  equ 0x4000000               ; 64 MB, as much as an XMS block can be
DPMI_HOST_ROOM  equ 0x40000                 ; left free for the host, with 1/256 of the block

; Returns if no DPMI host for 32-bit programs is present; otherwise starts
; the program as its client and never returns.
try_dpmi_host:
    mov ax, 0x1687
    int 0x2F
    test ax, ax
    jnz .none
    test bl, 1                          ; 32-bit programs supported
    jz .none
    mov [dpmi_switch], di
    mov [dpmi_switch + 2], es
    mov bx, si                          ; paragraphs for the host's own data
    test bx, bx
    jz .switch
    mov ah, 0x48
    int 0x21
    mov dx, msg_dpmi_no_low_memory
    jc cannot_start
    mov es, ax
.switch:
    mov byte [services.entry_mode], MODE_DPMI
    mov ax, 1                           ; a 32-bit client
    call far [dpmi_switch]
    jnc dpmi_started
    mov byte [services.entry_mode], MODE_RAW
    mov dx, msg_dpmi_refused
    jmp cannot_start
.none:
    ret

; In protected mode, 16-bit: CS and DS cover the loader's segment, SS the
; real-mode stack's, ES the PSP.
dpmi_started:
    mov [dpmi_code16], cs
    mov [dpmi_data16], ds
    mov [dpmi_stack16], ss
    mov ax, cs
    and al, 3                           ; the privilege level the host runs us at
    shl al, 5
    mov [dpmi_privilege], al
    mov word [dpmi_leave_pointer + 4], cs
    ; Four descriptors: the loader's 32-bit code and data, the program's.
    xor ax, ax
    mov cx, 4
    int 0x31
    jc .no_descriptors
    mov [dpmi_code32], ax
    mov bx, ax
    mov ax, 0x0003                      ; the step from one selector to the next
    int 0x31
    add bx, ax
    mov [dpmi_data32], bx
    add bx, ax
    mov [dpmi_program_code], bx
    add bx, ax
    mov [dpmi_program_data], bx
    ; The largest free block, up to DPMI_MAX_BLOCK.
    push ds
    pop es
    mov edi, dpmi_free_memory
    mov ax, 0x0500
    int 0x31
    jc .too_little
    mov eax, [dpmi_free_memory]         ; the largest free block in bytes
    mov edx, eax                        ; less room for the host's page tables
    shr edx, 8
    add edx, DPMI_HOST_ROOM
    sub eax, edx
    jae .room_left
    xor eax, eax
.room_left:
    and eax, ~0xFFF
    cmp eax, DPMI_MAX_BLOCK
    jbe .sized
    mov eax, DPMI_MAX_BLOCK
.sized:
    mov edx, eax
    shr edx, 10
    mov [found_kb], edx                 ; for the not-enough-memory line
    movzx edx, word [needed_kb]
    shl edx, 10
    cmp eax, edx
    jb .too_little
    mov [ext_bytes], eax
    ; A PC with less physical memory than the linear addresses asked for
    ; below gets its block where the host puts it (AX=0501h): a host has
    ; been seen to fault in ring 0 on AX=0504h there. All ones: not known.
    mov eax, [dpmi_free_memory + DPMI_TOTAL_PAGES_OFS]
    cmp eax, 2 * PROGRAM_BASE >> 12
    jb .anywhere
    ; Where the host can (DPMI 1.0): program addresses 0 to PROGRAM_BASE
    ; reserved at linear PROGRAM_BASE and never committed, so that a null
    ; pointer faults, and the block right above them.
    mov ebx, PROGRAM_BASE
    mov ecx, PROGRAM_BASE
    xor edx, edx                        ; uncommitted
    call dpmi_allocate_at
    jc .unguarded
    mov [dpmi_guard_handle], esi
    mov byte [dpmi_guard_taken], 1
    mov ebx, 2 * PROGRAM_BASE
    mov ecx, [ext_bytes]
    mov edx, 1                          ; committed
    call dpmi_allocate_at
    jnc .placed
    call dpmi_free_guard
.unguarded:
    ; Else at PROGRAM_BASE: the program's addresses are then linear addresses.
    mov ebx, PROGRAM_BASE
    mov ecx, [ext_bytes]
    mov edx, 1
    call dpmi_allocate_at
    jnc .placed
.anywhere:
    mov eax, [ext_bytes]
    mov cx, ax
    shr eax, 16
    mov bx, ax
    mov ax, 0x0501                      ; BX:CX bytes -> BX:CX linear, SI:DI handle
    int 0x31
    jc .too_little
    shl ebx, 16
    mov bx, cx
    shl esi, 16
    mov si, di
.placed:
    mov [dpmi_block_handle], esi
    mov byte [dpmi_block_taken], 1
    mov [ext_base], ebx
    ; The guard page below the stack left uncommitted where the host can
    ; (DPMI 1.0): a stack that overflows faults there. The image is checked
    ; once it is in protected mode; a page outside the block is left alone.
    mov ebx, [image + IMAGE_GUARD_OFS]
    test ebx, 0xFFF
    jnz .unguarded_stack
    sub ebx, PROGRAM_BASE
    jb .unguarded_stack
    cmp ebx, [ext_bytes]
    jae .unguarded_stack
    push ds
    pop es
    mov edx, dpmi_page_attributes
    mov ecx, 1
    mov esi, [dpmi_block_handle]
    mov ax, 0x0507
    int 0x31
.unguarded_stack:
    ; The descriptors.
    mov eax, [load_base]
    mov bx, [dpmi_code32]
    mov dl, 0x9A
    call dpmi_set_descriptor
    jc .no_descriptors
    mov eax, [load_base]
    mov bx, [dpmi_data32]
    mov dl, 0x92
    call dpmi_set_descriptor
    jc .no_descriptors
    mov eax, [ext_base]
    sub eax, PROGRAM_BASE
    mov bx, [dpmi_program_code]
    mov dl, 0x9A
    call dpmi_set_descriptor
    jc .no_descriptors
    mov eax, [ext_base]
    sub eax, PROGRAM_BASE
    mov bx, [dpmi_program_data]
    mov dl, 0x92
    call dpmi_set_descriptor
    jc .no_descriptors
    ; The services, at the program's addresses.
    mov ebx, PROGRAM_BASE
    sub ebx, [ext_base]                 ; the program's address of linear 0
    mov [services.low_memory], ebx
    mov [services.first_page], ebx      ; the host's page 0 is the program's
    mov eax, [load_base]
    add eax, control_break
    add eax, ebx
    mov [services.control_break], eax
    mov eax, [load_base]
    add eax, rm_regs
    add eax, ebx
    mov [services.regs], eax
    movzx eax, word [transfer_segment]
    mov [services.transfer_segment], eax
    shl eax, 4
    add eax, ebx
    mov [services.transfer_address], eax
    movzx eax, word [psp_segment]
    mov [services.psp_segment], eax
    mov eax, [load_base]
    add eax, services
    add eax, ebx
    mov [services_address], eax
    mov dword [services.call_offset], dpmi_service_call
    mov dword [services.exit_offset], dpmi_service_exit
    movzx eax, word [dpmi_code32]
    mov [services.call_selector], eax
    mov [services.exit_selector], eax
    ; The processor exceptions, to handlers of our own (the host may refuse
    ; some); the host's are kept to be put back on the way out.
    xor si, si
.exception:
    movzx edi, byte [dpmi_exceptions + si]
    cmp di, 0xFF
    je .exceptions_done
    mov bx, di
    mov ax, 0x0202                      ; -> CX:EDX
    int 0x31
    jc .next_exception
    movzx edi, di                       ; see below: the top half may be the host's
    mov [dpmi_host_handlers + edi * 8], edx
    mov [dpmi_host_handlers + edi * 8 + 4], cx
    movzx edx, word [dpmi_exception_stubs + edi * 2]
    mov bx, di
    mov cx, [dpmi_code32]
    mov ax, 0x0203
    int 0x31
    jc .next_exception
    bts [dpmi_hooked], edi
.next_exception:
    inc si
    jmp .exception
.exceptions_done:
    ; Ctrl-C and critical errors: DOS's vectors to the loader's real-mode
    ; handlers again (the host had put its own there, which hand them to
    ; protected mode: a host has been seen to fault in ring 0 on the way
    ; back from a critical error there). Should the host still hand them
    ; to protected mode, they are answered there the same way.
    mov ax, take_dos_vectors_far
    call dpmi_call_real
    ; 16-bit indexes: a host need not keep the top half of ESI or EDI
    ; across int 31h for code in a 16-bit segment.
    xor si, si
.dos_handler:
    movzx ebx, byte [dpmi_dos_vectors + si]
    mov ax, 0x0204                      ; -> CX:EDX
    int 0x31
    jc .no_descriptors
    mov di, si
    shl di, 3
    mov [dpmi_host_dos_handlers + di], edx
    mov [dpmi_host_dos_handlers + di + 4], cx
    shr di, 2
    movzx edx, word [dpmi_dos_handlers + di]
    mov cx, [dpmi_code32]
    mov ax, 0x0205
    int 0x31
    jc .no_handlers
    bts word [dpmi_dos_hooked], si
    inc si
    cmp si, 2
    jb .dos_handler
    push word [dpmi_code32]
    push word dpmi_start_32
    retf
.no_descriptors:
    mov dword [pm_message], msg_dpmi_no_descriptors
    jmp dpmi_cannot_start
.no_handlers:
    mov dword [pm_message], msg_dpmi_no_handlers
    jmp dpmi_cannot_start
.too_little:
    mov dword [pm_message], msg_too_small
dpmi_cannot_start:
    mov byte [exit_status], EXIT_CANNOT_START
    jmp dpmi_leave

; Allocates ECX bytes at linear EBX (DPMI 1.0), committed if EDX is 1.
; Carry clear and ESI = the handle if the host put them there; else carry
; set, and nothing is kept.
dpmi_allocate_at:
    push ebx
    mov ax, 0x0504                      ; -> EBX linear, ESI handle
    int 0x31
    pop eax
    jc .done
    cmp ebx, eax
    je .done                            ; carry clear
    mov di, si                          ; elsewhere: not what was asked
    shr esi, 16
    mov ax, 0x0502
    int 0x31
    stc
.done:
    ret

; Frees the reserved program addresses below PROGRAM_BASE, if taken.
dpmi_free_guard:
    cmp byte [dpmi_guard_taken], 0
    je .done
    mov di, [dpmi_guard_handle]
    mov si, [dpmi_guard_handle + 2]
    mov ax, 0x0502
    int 0x31
    mov byte [dpmi_guard_taken], 0
.done:
    ret

; Sets descriptor BX: base EAX, limit 4 GB, type DL (9Ah code, 92h data),
; 32-bit, at our privilege level. Carry set if the host refuses.
dpmi_set_descriptor:
    mov word [dpmi_descriptor], 0xFFFF
    mov [dpmi_descriptor + 2], ax
    ror eax, 16
    mov [dpmi_descriptor + 4], al
    mov [dpmi_descriptor + 7], ah
    ror eax, 16
    or dl, [dpmi_privilege]
    mov [dpmi_descriptor + 5], dl
    mov byte [dpmi_descriptor + 6], 0xCF
    push ds
    pop es
    mov edi, dpmi_descriptor
    mov ax, 0x000C
    int 0x31
    ret

; Calls the far real-mode routine at the loader's segment:AX through the
; host (AX=0301h), with DS = ES = the loader's segment, on the real-mode
; stack. In: DS = the loader's segment, 16-bit. Clobbers EAX, ECX, EDI, BX, ES.
dpmi_call_real:
    push ax
    push ds
    pop es
    mov edi, dpmi_rm_call
    mov ecx, dpmi_rm_call_bytes / 2
    xor ax, ax
    rep stosw
    pop word [dpmi_rm_call.ip]
    mov ax, [load_segment]
    mov [dpmi_rm_call.ds], ax
    mov [dpmi_rm_call.es], ax
    mov [dpmi_rm_call.cs], ax
    mov ax, [rm_stack_segment]
    mov [dpmi_rm_call.ss], ax
    mov word [dpmi_rm_call.sp], RM_STACK_BYTES
    mov word [dpmi_rm_call.flags], 0x0202
    mov edi, dpmi_rm_call
    mov ax, 0x0301
    xor bx, bx
    xor ecx, ecx
    int 0x31
    ret

; The way out: the report in real mode, the block freed, int 21h AH=4Ch.
; DS covers the loader's segment; any stack.
dpmi_leave:
    mov ds, [cs:dpmi_data16]
    mov ss, [dpmi_stack16]
    mov esp, LOADER_STACK_TOP            ; all of ESP: a 32-bit host may use its top half
    mov ax, report_end_far
    call dpmi_call_real
    ; The host's exception handlers back.
    xor edi, edi
.exception:
    movzx edi, di                       ; the top half may be the host's after int 31h
    btr [dpmi_hooked], edi
    jnc .next_exception
    mov bx, di
    mov edx, [dpmi_host_handlers + edi * 8]
    mov cx, [dpmi_host_handlers + edi * 8 + 4]
    mov ax, 0x0203
    int 0x31
.next_exception:
    inc di
    cmp di, 18
    jb .exception
    cmp byte [dpmi_block_taken], 0
    je .freed
    mov di, [dpmi_block_handle]
    mov si, [dpmi_block_handle + 2]
    mov ax, 0x0502
    int 0x31
    mov byte [dpmi_block_taken], 0
.freed:
    call dpmi_free_guard
    ; The host's Ctrl-C and critical error handlers back.
    xor si, si
.dos_handler:
    btr word [dpmi_dos_hooked], si
    jnc .next_dos_handler
    movzx ebx, byte [dpmi_dos_vectors + si]
    mov di, si
    shl di, 3
    mov edx, [dpmi_host_dos_handlers + di]
    mov cx, [dpmi_host_dos_handlers + di + 4]
    mov ax, 0x0205
    int 0x31
.next_dos_handler:
    inc si
    cmp si, 2
    jb .dos_handler
    ; The descriptors, with DS on the host's own selector first.
    mov ds, [cs:dpmi_data16]
    xor si, si
.descriptor:
    mov bx, [dpmi_code32 + si]
    test bx, bx
    jz .next_descriptor
    mov word [dpmi_code32 + si], 0
    mov ax, 0x0001
    int 0x31
.next_descriptor:
    add si, 2
    cmp si, 8
    jb .descriptor
    mov ah, 0x4C
    mov al, [exit_status]
    int 0x21

bits 32

; 32-bit, DS = SS = the loader's data: the image to its place, then the program.
dpmi_start_32:
    mov ax, [cs:dpmi_data32]
    mov ds, ax
    mov ss, ax
    mov esp, [loader_stack]             ; the offset: the selectors are the host's
    mov es, [dpmi_program_data]
    mov esi, image
    cmp dword [esi + IMAGE_MAGIC_OFS], IMAGE_MAGIC
    jne .bad_image
    mov edx, [ext_bytes]
    add edx, PROGRAM_BASE
    mov [services.memory_end], edx
    cmp [esi + IMAGE_MEMORY_OFS], edx
    ja .too_small
    mov edi, PROGRAM_BASE
    mov ecx, (image_bytes + 3) / 4
    rep movsd
    mov byte [program_running], 1
    movzx eax, word [dpmi_program_code]
    push eax
    push dword [es:PROGRAM_BASE + IMAGE_ENTRY_OFS]
    mov eax, [services_address]
    mov bx, [dpmi_program_data]
    mov ds, bx
    mov es, bx
    mov fs, bx
    mov gs, bx
    retf
.bad_image:
    mov dword [pm_message], msg_bad_image
    jmp .cannot_start
.too_small:
    mov dword [pm_message], msg_too_small
.cannot_start:
    mov byte [exit_status], EXIT_CANNOT_START
    jmp far [dpmi_leave_pointer]

; A far call from the program: raises rm_regs.vector in real mode through
; the host, with the registers in rm_regs, and leaves the return's there.
; The host's call structure is on the caller's stack, and each call in
; progress has a real-mode stack of its own (the host's, beyond
; DPMI_RM_STACKS), so that a call made while another is in progress (from
; a handler of ours) leaves the outer one intact.
dpmi_service_call:
    pushad
    push ds
    push es
    mov ax, [cs:dpmi_data32]
    mov ds, ax
    call dos_exit_status
    jc .exit
    sub esp, DpmiRealModeCall_size
    mov ebp, esp
    push ss
    pop es
    mov edi, ebp
    mov ecx, DpmiRealModeCall_size / 2
    xor eax, eax
    rep stosw
    mov eax, [rm_regs.eax]
    mov [ebp + DpmiRealModeCall.eax], eax
    mov eax, [rm_regs.ebx]
    mov [ebp + DpmiRealModeCall.ebx], eax
    mov eax, [rm_regs.ecx]
    mov [ebp + DpmiRealModeCall.ecx], eax
    mov eax, [rm_regs.edx]
    mov [ebp + DpmiRealModeCall.edx], eax
    mov eax, [rm_regs.esi]
    mov [ebp + DpmiRealModeCall.esi], eax
    mov eax, [rm_regs.edi]
    mov [ebp + DpmiRealModeCall.edi], eax
    mov eax, [rm_regs.ebp]
    mov [ebp + DpmiRealModeCall.ebp], eax
    mov ax, [rm_regs.ds]
    mov [ebp + DpmiRealModeCall.ds], ax
    mov ax, [rm_regs.es]
    mov [ebp + DpmiRealModeCall.es], ax
    mov word [ebp + DpmiRealModeCall.flags], 0x0202
    ; The real-mode stack: the next slice down, or the host's (SS:SP 0).
    movzx eax, byte [dpmi_rm_depth]
    cmp eax, DPMI_RM_STACKS
    jae .host_stack
    imul eax, -DPMI_RM_STACK_BYTES
    add eax, RM_STACK_BYTES
    mov [ebp + DpmiRealModeCall.sp], ax
    mov ax, [rm_stack_segment]
    mov [ebp + DpmiRealModeCall.ss], ax
.host_stack:
    inc byte [dpmi_rm_depth]
    mov edi, ebp
    movzx ebx, byte [rm_regs.vector]
    xor ecx, ecx
    mov ax, 0x0300
    int 0x31
    mov ax, [cs:dpmi_data32]            ; DS kept, as the host must; once more for certain
    mov ds, ax
    dec byte [dpmi_rm_depth]
    jnc .done
    or word [ebp + DpmiRealModeCall.flags], 1 ; the host refused: a failed call
.done:
    mov eax, [ebp + DpmiRealModeCall.eax]
    mov [rm_regs.eax], eax
    mov eax, [ebp + DpmiRealModeCall.ebx]
    mov [rm_regs.ebx], eax
    mov eax, [ebp + DpmiRealModeCall.ecx]
    mov [rm_regs.ecx], eax
    mov eax, [ebp + DpmiRealModeCall.edx]
    mov [rm_regs.edx], eax
    mov eax, [ebp + DpmiRealModeCall.esi]
    mov [rm_regs.esi], eax
    mov eax, [ebp + DpmiRealModeCall.edi]
    mov [rm_regs.edi], eax
    mov eax, [ebp + DpmiRealModeCall.ebp]
    mov [rm_regs.ebp], eax
    mov ax, [ebp + DpmiRealModeCall.ds]
    mov [rm_regs.ds], ax
    mov ax, [ebp + DpmiRealModeCall.es]
    mov [rm_regs.es], ax
    mov ax, [ebp + DpmiRealModeCall.flags]
    mov [rm_regs.flags], ax
    add esp, DpmiRealModeCall_size
    ; A critical error that allowed no Fail came during the call: the
    ; program ends here, outside the host's reflection.
    cmp byte [critical_error_unanswered], 0
    jne .critical_error
    pop es
    pop ds
    popad
    retf
.critical_error:
    mov byte [exit_status], EXIT_ABORT
    mov dword [pm_message], msg_critical_error
    jmp far [dpmi_leave_pointer]
.exit:
    mov [exit_status], al
    mov dword [pm_message], msg_exit_through_dos
    jmp far [dpmi_leave_pointer]

; Int 23h in protected mode (DOS saw Ctrl-C): noted, as note_control_break does.
dpmi_control_c:
    push ds
    mov ds, [cs:dpmi_data32]
    mov byte [control_break], 1
    pop ds
    iretd

; Int 24h in protected mode: answered as fail_critical_error does.
dpmi_critical_error:
    test ah, 0x08
    jz .no_fail
    mov al, 3                           ; fail the call
    iretd
.no_fail:
    push ds
    mov ds, [cs:dpmi_data32]
    mov byte [critical_error_unanswered], 1
    mov al, 0                           ; ignore
    test ah, 0x20
    jnz .answer
    mov al, 1                           ; retry
    inc byte [critical_error_retries]
    cmp byte [critical_error_retries], CRITICAL_ERROR_RETRIES
    jbe .answer
    mov al, 3                           ; fail: DOS's own abort, as a last resort
.answer:
    pop ds
    iretd

; A far call from the program: returns to DOS with exit status AL.
dpmi_service_exit:
    mov bx, [cs:dpmi_data32]
    mov ds, bx
    mov [exit_status], al
    jmp far [dpmi_leave_pointer]

; Exception handlers, one stub a vector. The host calls them on its own
; stack: [ESP] = the return to the host (EIP, CS), then the error code, EIP,
; CS, EFLAGS, ESP, SS of the fault. The fault is noted and the host is asked
; to resume at dpmi_fault on the loader's stack.
%assign v 0
%rep 18
dpmi_exception_stub_ %+ v:
    push dword v
    jmp dpmi_exception_common
%assign v v + 1
%endrep

dpmi_exception_common:
    push ds
    push eax
    mov ax, [cs:dpmi_data32]
    mov ds, ax
    ; [ESP] = EAX, DS, vector, the host's EIP and CS, error code, EIP, CS, EFLAGS, ESP, SS
    mov eax, [esp + 8]
    mov [fault_vector], eax
    mov eax, [esp + 20]
    mov [fault_error_code], eax
    mov eax, [esp + 24]
    mov [fault_address], eax
    mov dword [esp + 24], dpmi_fault
    movzx eax, word [dpmi_code32]
    mov [esp + 28], eax
    movzx eax, word [rm_stack_segment]
    shl eax, 4
    sub eax, [load_base]
    add eax, LOADER_STACK_TOP
    mov [esp + 36], eax
    movzx eax, word [dpmi_data32]
    mov [esp + 40], eax
    pop eax
    pop ds
    add esp, 4
    retf

; Where the host resumes after an exception: the program ends with a fault.
dpmi_fault:
    mov ax, [cs:dpmi_data32]
    mov ds, ax
    mov byte [exit_status], EXIT_FAULT
    mov byte [fault_happened], 1
    jmp far [dpmi_leave_pointer]

bits 16

; Int 23h and 24h, and their handlers in protected mode.
dpmi_dos_vectors    db 0x23, 0x24
dpmi_dos_handlers   dw dpmi_control_c, dpmi_critical_error
dpmi_dos_hooked     dw 0            ; bit i: dpmi_dos_vectors[i] is ours
align 4
dpmi_host_dos_handlers times 2 dq 0 ; the host's: offset (dd), selector (dw)

; The exceptions handed to us: all but NMI and the reserved 15.
dpmi_exceptions db 0, 1, 3, 4, 5, 6, 7, 8, 9, 10, 11, 12, 13, 14, 16, 17, 0xFF

dpmi_exception_stubs:
%assign v 0
%rep 18
    dw dpmi_exception_stub_ %+ v
%assign v v + 1
%endrep

align 4
dpmi_switch         dd 0            ; the host's switch entry, real mode
dpmi_leave_pointer  dd dpmi_leave   ; far, 32-bit offset: the 16-bit way out
                    dw 0
dpmi_block_handle   dd 0
dpmi_guard_handle   dd 0            ; program addresses 0 to PROGRAM_BASE, never committed
dpmi_guard_taken    db 0
dpmi_page_attributes dw 0           ; one page: uncommitted
dpmi_hooked         dd 0            ; bit v: exception v is ours
dpmi_host_handlers  times 18 dq 0   ; the host's: offset (dd), selector (dw)
dpmi_code16         dw 0
dpmi_data16         dw 0            ; the host's selector for the loader's segment
dpmi_stack16        dw 0
dpmi_code32         dw 0            ; these four in this order: freed in one loop
dpmi_data32         dw 0
dpmi_program_code   dw 0
dpmi_program_data   dw 0
dpmi_rm_depth       db 0            ; real-mode calls in progress
dpmi_privilege      db 0            ; the descriptors' DPL, in place (bits 5-6)
dpmi_block_taken    db 0
align 4
dpmi_descriptor     dq 0
dpmi_free_memory    times 48 db 0

; The registers of a real-mode call through the host (int 31h AX=0300h and
; 0301h): dpmi_rm_call for the way out, one on the stack for each service call.
struc DpmiRealModeCall
.edi    resd 1
.esi    resd 1
.ebp    resd 1
        resd 1
.ebx    resd 1
.edx    resd 1
.ecx    resd 1
.eax    resd 1
.flags  resw 1
.es     resw 1
.ds     resw 1
.fs     resw 1
.gs     resw 1
.ip     resw 1
.cs     resw 1
.sp     resw 1
.ss     resw 1
endstruc

align 4
dpmi_rm_call:
.edi    dd 0
.esi    dd 0
.ebp    dd 0
        dd 0
.ebx    dd 0
.edx    dd 0
.ecx    dd 0
.eax    dd 0
.flags  dw 0
.es     dw 0
.ds     dw 0
.fs     dw 0
.gs     dw 0
.ip     dw 0
.cs     dw 0
.sp     dw 0
.ss     dw 0
dpmi_rm_call_bytes equ $ - dpmi_rm_call

msg_dpmi_no_low_memory db 'Not enough conventional memory for the DPMI host.', 13, 10, '$'
msg_dpmi_refused db 'The DPMI host would not take this program as a client.', 13, 10, '$'
msg_dpmi_no_handlers db 'The DPMI host would not let this program answer Ctrl-C and critical errors.', 13, 10, '$'
msg_dpmi_no_descriptors db 'The DPMI host would not give the descriptors this program needs.', 13, 10, '$'
