; SPDX-License-Identifier: MIT
; Flat 32-bit protected mode: the descriptor tables, the page tables (the
; first 1 MB + 64 KB at their physical addresses, the extended memory block
; at PROGRAM_BASE), the copy of the image, and the start of the program.

bits 16

; Enters protected mode and starts the program; never returns.
; In: real mode, DS = the loader's segment, A20 on, ext_base/ext_bytes set.
; Until pm_start has its own segments, IDTR holds switch_idt, as in a trip
; (interrupt_reflection.asm): an NMI is noted, and one that comes before
; the far jump has loaded CS starts pm_start again.
enter_protected_mode:
    cli
    call prepare_descriptor_tables
    lgdt [gdtr]
    mov dword [switch_rejoin], pm_start
    movzx esp, sp                       ; switch_nmi_pm addresses its frame through ESP
    lidt [switch_idtr]
    mov eax, cr0
    or al, 1
    mov cr0, eax
    jmp dword LCODE32_SEL:pm_start

; The GDT's bases, the IDT (vector 08h a task gate), and the services'
; addresses, for the loader's own protected mode (raw, XMS and VCPI). In: real mode, DS = the loader's
; segment. Clobbers EAX, BX, DI.
prepare_descriptor_tables:
    ; Descriptors whose base is the loader's segment.
    mov eax, [load_base]
    mov bx, CODE16_SEL
    call set_descriptor_base
    mov bx, DATA16_SEL
    call set_descriptor_base
    mov bx, LCODE32_SEL
    call set_descriptor_base
    mov bx, LDATA32_SEL
    call set_descriptor_base
    mov eax, [load_base]
    add eax, main_tss
    mov bx, TSS_SEL
    call set_descriptor_base
    mov eax, [load_base]
    add eax, vector8_tss
    mov bx, VECTOR8_TSS_SEL
    call set_descriptor_base
    mov eax, [load_base]
    add eax, gdt
    mov [gdtr + 2], eax
    mov eax, [load_base]
    add eax, idt
    mov [pm_idtr + 2], eax
    mov eax, [load_base]
    add eax, switch_idt
    mov [switch_idtr + 2], eax
    mov ax, [load_segment]
    mov [switch_idt + 8 + 2], ax        ; vector 2's segment, read in real mode
    call build_idt
    call vector8_as_task
    ; The services the program reaches, as flat addresses.
    mov eax, [load_base]
    add eax, rm_regs
    mov [services.regs], eax
    movzx eax, word [transfer_segment]
    mov [services.transfer_segment], eax
    shl eax, 4
    mov [services.transfer_address], eax
    movzx eax, word [psp_segment]
    mov [services.psp_segment], eax
    mov eax, [load_base]
    add eax, control_break
    mov [services.control_break], eax
    mov eax, [load_base]
    add eax, services
    mov [services_address], eax
    ret

; Puts EAX into the base of descriptor BX (an offset in gdt). Keeps every
; register.
set_descriptor_base:
    mov [gdt + bx + 2], ax
    ror eax, 16
    mov [gdt + bx + 4], al
    mov [gdt + bx + 7], ah
    ror eax, 16
    ret

bits 32

; Page tables, image copy, paging on, then the program; never returns.
; In: protected mode, paging off, interrupts off, CS = LCODE32, IDTR =
; switch_idt. Sets DS = FS = GS = SS = LDATA32 (the loader's own stack,
; LOADER_STACK_TOP) and ES = FLAT_DATA. Runs again from the start if an NMI
; comes before switch_rejoin is cleared; after that, an NMI's trip finds
; every segment register a selector and protected_cr0 the mode to come
; back to (paging off until it goes on).
pm_start:
    mov ax, LDATA32_SEL
    mov ds, ax
    mov es, ax
    mov fs, ax
    mov gs, ax
    lss esp, [loader_stack]             ; SS and ESP at once
    mov eax, cr0
    mov [protected_cr0], eax
    mov dword [switch_rejoin], 0
    lidt [pm_idtr]
    call deliver_noted_nmi
    mov ax, FLAT_DATA_SEL
    mov es, ax
    ; Page directory and tables from the first 4 KB boundary of the block.
    mov edi, [ext_base]
    add edi, 0xFFF
    and edi, ~0xFFF
    mov [page_directory], edi
    mov ecx, [ext_base]
    add ecx, [ext_bytes]
    mov [ext_end], ecx
    sub ecx, edi                        ; bytes from the directory to the end
    shr ecx, 22
    inc ecx                             ; tables for the block (4 MB each)
    mov [block_tables], ecx
    lea eax, [ecx + 2]                  ; + the directory + the low table
    shl eax, 12
    add eax, edi
    mov [program_physical], eax
    mov edx, [ext_end]
    sub edx, eax
    jbe image_too_small
    shr edx, 12                         ; pages of program memory
    mov [program_pages], edx
    shl edx, 12
    add edx, PROGRAM_BASE
    mov [services.memory_end], edx
    ; The image must fit, with what it asks for beyond its bytes.
    mov esi, [load_base]
    add esi, image
    cmp dword [es:esi + IMAGE_MAGIC_OFS], IMAGE_MAGIC
    jne image_damaged
    cmp [es:esi + IMAGE_MEMORY_OFS], edx
    ja image_too_small
    call find_guard_page
    ; Clear the directory and all the tables.
    mov ecx, [block_tables]
    add ecx, 2
    shl ecx, 10
    xor eax, eax
    push edi
    rep stosd
    pop edi
    ; Directory entry 0: the low table; entries 1...: the block's tables.
    lea eax, [edi + 0x1000 + PAGE_PRESENT_RW]
    mov [es:edi], eax
    mov ecx, [block_tables]
    lea ebx, [edi + 4]
.directory:
    add eax, 0x1000
    mov [es:ebx], eax
    add ebx, 4
    loop .directory
    ; The low table: the first 1 MB + 64 KB at their physical addresses,
    ; but for page 0, which a null pointer must not reach; its bytes (the
    ; real-mode vectors, the BIOS data) are seen at FIRST_PAGE_ALIAS.
    lea ebx, [edi + 0x1000]
    mov eax, PAGE_PRESENT_RW
    mov ecx, 0x110
.low:
    mov [es:ebx], eax
    add eax, 0x1000
    add ebx, 4
    loop .low
    mov dword [es:edi + 0x1000], 0
    mov dword [es:edi + 0x1000 + (FIRST_PAGE_ALIAS >> 12) * 4], PAGE_PRESENT_RW
    mov dword [services.first_page], FIRST_PAGE_ALIAS
    ; The block's tables: program page i at program_physical + 4 KB * i.
    lea ebx, [edi + 0x2000]
    mov eax, [program_physical]
    or eax, PAGE_PRESENT_RW
    mov ecx, [program_pages]
.block:
    mov [es:ebx], eax
    add eax, 0x1000
    add ebx, 4
    loop .block
    ; A stack that overflows runs into the guard page: a page fault.
    mov eax, [guard_page]
    sub eax, PROGRAM_BASE
    shr eax, 12
    mov dword [es:edi + 0x2000 + eax * 4], 0
    ; The image, to its physical place.
    push ds
    mov ax, FLAT_DATA_SEL
    mov ds, ax
    mov edi, [ss:program_physical]
    mov esi, [ss:load_base]
    add esi, image
    mov ecx, (image_bytes + 3) / 4
    rep movsd
    pop ds
    ; Paging on; protected_cr0 first, so that a trip on the way comes back
    ; with paging on (the tables are complete) rather than off.
    mov eax, [page_directory]
    mov cr3, eax
    mov eax, cr0
    or eax, 0x80000000
    mov [protected_cr0], eax
    mov cr0, eax
    ; A jump right after paging goes on, so that no instruction fetched
    ; before it (the 386 prefetches) runs: from here on addresses are
    ; translated, and this code's pages map to themselves.
    jmp .paged
.paged:
    ; The tasks: the program's, and the one behind vector 08h.
    mov eax, [page_directory]
    call set_task_directories
    mov ax, TSS_SEL
    ltr ax
; Paging on, the image in place at PROGRAM_BASE, DS = LDATA32, ES = FLAT_DATA,
; interrupts off. Jumps to the program's entry with EAX = the services'
; address, every data segment FLAT_DATA and interrupts on; never returns.
start_program:
    mov byte [program_running], 1
    ; The program's entry, from its header; EAX = the services' address.
    mov eax, [es:PROGRAM_BASE + IMAGE_ENTRY_OFS]
    push dword FLAT_CODE_SEL
    push eax
    mov eax, [services_address]
    mov bx, FLAT_DATA_SEL
    mov ds, bx
    mov es, bx
    mov fs, bx
    mov gs, bx
    sti
    retf

; Both tasks' CR3: EAX, the page directory. In: DS = LDATA32.
set_task_directories:
    mov [main_tss + TSS_CR3], eax
    mov [vector8_tss + TSS_CR3], eax
    ret
image_too_small:
    mov dword [pm_message], msg_too_small
    jmp pm_cannot_start

; Reads the guard page below the stack from the image header at ES:ESI
; into guard_page; a page outside the image's memory is a damaged image.
; Clobbers EAX.
find_guard_page:
    mov eax, [es:esi + IMAGE_GUARD_OFS]
    test eax, 0xFFF
    jnz .damaged
    cmp eax, PROGRAM_BASE
    jb .damaged
    cmp eax, [es:esi + IMAGE_MEMORY_OFS]
    jae .damaged
    mov [guard_page], eax
    ret
.damaged:
    add esp, 4
    jmp image_damaged
image_damaged:
    mov dword [pm_message], msg_bad_image
    jmp pm_cannot_start

; A failure in protected mode before the program starts: back to real mode,
; where return_to_dos prints pm_message. In: DS = LDATA32, interrupts off.
pm_cannot_start:
    mov byte [exit_status], EXIT_CANNOT_START
    mov al, ACTION_EXIT
    jmp real_mode_trip

bits 16

align 8
gdt:
    dq 0
    dw 0xFFFF, 0, 0x9A00, 0x0000    ; CODE16: 64 KB, 16-bit
    dw 0xFFFF, 0, 0x9200, 0x0000    ; DATA16: 64 KB
    dw 0xFFFF, 0, 0x9A00, 0x00CF    ; LCODE32: 4 GB, 32-bit
    dw 0xFFFF, 0, 0x9200, 0x00CF    ; LDATA32: 4 GB
    dw 0xFFFF, 0, 0x9A00, 0x00CF    ; FLAT_CODE: base 0, 4 GB, 32-bit
    dw 0xFFFF, 0, 0x9200, 0x00CF    ; FLAT_DATA: base 0, 4 GB
    dw TSS_BYTES - 1, 0, 0x8900, 0  ; TSS: the program's task, available 32-bit task state
    times 3 dq 0                    ; VCPI: filled in by the server
    dw TSS_BYTES - 1, 0, 0x8900, 0  ; VECTOR8_TSS
gdt_end:

gdtr:       dw gdt_end - gdt - 1
            dd 0
pm_idtr:    dw 256 * 8 - 1
            dd 0
real_idtr:  dw 0x3FF
            dd 0

align 4
page_directory      dd 0
ext_end             dd 0
block_tables        dd 0
program_physical    dd 0
program_pages       dd 0
protected_cr0       dd 0
; The loader's own stack in 32-bit code, far, for lss: LOADER_STACK_TOP in
; the real-mode stack's segment, as an offset in the loader's data.
loader_stack        dd stack_paragraph * 16 + LOADER_STACK_TOP, LDATA32_SEL
services_address    dd 0
pm_message          dd 0
guard_page          dd 0
program_running     db 0

; The task state segments. The program's is only written by the processor
; (at a switch to the vector 08h task) and read back by it on the return;
; its CR3 is loaded then, so it holds the page directory too. A VCPI server
; needs one in TR; nothing in it is used there. The vector 08h
; task starts at vector8_task, interrupts off, on a stack of its own.
TSS_CR3     equ 0x1C
TSS_BYTES   equ 104                 ; no I/O permission map: ring 0 has every port
align 4
main_tss:
    times TSS_BYTES - 2 db 0
    dw TSS_BYTES                    ; I/O map base: beyond the limit
vector8_tss:
    dd 0                            ; link to the interrupted task, set by the processor
    times 6 dd 0                    ; ESP0 ... SS2: no privilege changes here
    dd 0                            ; CR3, set at start
    dd vector8_task                 ; EIP
    dd 0x00000002                   ; EFLAGS: interrupts off
    times 4 dd 0                    ; EAX, ECX, EDX, EBX
    dd vector8_stack_top            ; ESP
    times 3 dd 0                    ; EBP, ESI, EDI
    dd LDATA32_SEL, LCODE32_SEL, LDATA32_SEL, LDATA32_SEL, LDATA32_SEL, LDATA32_SEL ; ES CS SS DS FS GS
    dd 0                            ; LDT: none
    dw 0, TSS_BYTES                 ; no debug trap; I/O map base beyond the limit

; What the program is handed: layout.inc's LoaderServices (checked in
; layout_check.asm). If this changes, change the struc.
align 4
services:
.call_offset        dd service_call         ; far: a real-mode interrupt with rm_regs
.call_selector      dd LCODE32_SEL
.exit_offset        dd service_exit         ; far: return to DOS, status in EAX
.exit_selector      dd LCODE32_SEL
.regs               dd 0                    ; flat address of rm_regs
.transfer_address   dd 0                    ; flat address of the transfer buffer
.transfer_segment   dd 0                    ; its real-mode segment
.transfer_bytes     dd TRANSFER_BYTES
.memory_end         dd 0                    ; end of the program's memory, virtual
.psp_segment        dd 0                    ; the program segment prefix: the command line at 80h
.low_memory         dd 0                    ; the program's address of linear address 0
.entry_mode         dd MODE_RAW             ; how protected mode was entered: MODE_*
.first_page         dd 0                    ; the program's address of the first 4 KB (vectors, BIOS data)
.control_break      dd 0                    ; the program's address of a byte: 1 after Ctrl-Break or DOS's Ctrl-C
services_end:

msg_too_small db 'Not enough extended memory for the program.', 13, 10, '$'
msg_bad_image db 'The program image is damaged.', 13, 10, '$'
