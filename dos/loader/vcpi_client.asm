; SPDX-License-Identifier: MIT
; The loader under a virtual-8086 monitor that offers VCPI (int 67h
; AX=DE00h): the server switches between virtual-8086 mode and the loader's
; own protected mode (AX=DE0Ch both ways), with the loader's GDT, IDT and
; page directory. The directory's first table is the server's (AX=DE01h: the
; first megabyte as DOS sees it, and the server's own pages); the program's
; tables map the XMS block at PROGRAM_BASE as in the loader's own protected
; mode, with the guard page below the stack and the vector 08h task. A20 is
; the server's business. The interrupt controllers' vectors
; come from AX=DE0Ah. The memory is the XMS driver's largest block, or,
; where the server has more, its own pages (AX=DE03h, DE04h), one by one,
; their physical addresses listed in conventional memory; either is given
; back at exit (AX=DE05h for each page).

bits 16

VCPI_SELF_MAP   equ 0xFFC00000      ; the page tables, while the directory maps itself
VCPI_MAX_PAGES  equ 0x4000          ; 64 MB, as much as an XMS block can be

; Returns if the virtual-8086 monitor offers VCPI; otherwise refuses.
find_vcpi_server:
    push es
    xor ax, ax
    mov es, ax
    mov eax, [es:0x67 * 4]
    pop es
    test eax, eax
    jz .none
    mov ax, 0xDE00
    int 0x67
    test ah, ah
    jnz .none
    mov byte [services.entry_mode], MODE_VCPI
    ret
.none:
    mov dx, msg_virtual_8086
    jmp cannot_start

; Under VCPI: takes the server's free pages instead of the XMS block where
; the server has more (and at least needed_kb), up to VCPI_MAX_PAGES.
; Returns with carry set if it took them (vcpi_pages, the list at
; vcpi_page_list_segment); carry clear and nothing taken otherwise. In:
; found_kb = the XMS driver's largest block (0 without one). Clobbers EAX,
; EBX, ECX, EDX, SI, ES.
vcpi_take_pages:
    mov ax, 0xDE03                      ; -> EDX free pages
    int 0x67
    test ah, ah
    jnz .not_taken
    cmp edx, VCPI_MAX_PAGES
    jbe .counted
    mov edx, VCPI_MAX_PAGES
.counted:
    mov eax, edx
    shl eax, 2                          ; in KB
    cmp eax, [found_kb]
    jbe .not_taken
    mov [found_kb], eax
    movzx ecx, word [needed_kb]
    cmp eax, ecx
    jb .not_taken
    ; The list: 4 bytes a page, in conventional memory.
    mov ebx, edx
    add ebx, 3
    shr ebx, 2                          ; paragraphs
    push edx
    mov ah, 0x48
    int 0x21
    pop ecx
    jc .not_taken
    mov [vcpi_page_list_segment], ax
    mov es, ax
    xor si, si
.page:
    push ecx
    mov ax, 0xDE04                      ; -> EDX a page's physical address
    int 0x67
    pop ecx
    test ah, ah
    jnz .list_done
    mov [es:si], edx
    add si, 4
    inc dword [vcpi_pages]
    dec ecx
    jnz .page
.list_done:
    mov eax, [vcpi_pages]
    shl eax, 2
    mov [found_kb], eax
    movzx ecx, word [needed_kb]
    cmp eax, ecx
    jb .give_back                       ; the server had fewer than it said
    stc
    ret
.give_back:
    call vcpi_free_pages
.not_taken:
    clc
    ret

; Gives the server's pages back and frees their list, if taken; safe to call
; again. In real or virtual-8086 mode, DS = the loader's segment. Clobbers
; EAX, ECX, EDX, SI, ES.
vcpi_free_pages:
    cmp word [vcpi_page_list_segment], 0
    je .done
    mov es, [vcpi_page_list_segment]
    xor si, si
    mov ecx, [vcpi_pages]
    jecxz .freed
.page:
    mov edx, [es:si]
    mov ax, 0xDE05
    push ecx
    int 0x67
    pop ecx
    add si, 4
    loop .page, ecx
.freed:
    mov dword [vcpi_pages], 0
    mov ah, 0x49
    int 0x21
    mov word [vcpi_page_list_segment], 0
.done:
    ret

; Builds the page directory and enters protected mode through the server;
; never returns.
enter_vcpi:
    ; The directory and the first table: 8 KB on a 4 KB boundary, low memory.
    mov ah, 0x48
    mov bx, 0x300
    int 0x21
    mov dx, msg_vcpi_no_low_memory
    jc cannot_start
    movzx eax, ax
    shl eax, 4
    add eax, 0xFFF
    and eax, ~0xFFF
    mov [vcpi_directory], eax
    shr eax, 4
    mov [vcpi_directory_segment], ax
    mov es, ax
    xor di, di
    xor eax, eax
    mov cx, 0x800
    rep stosd
    ; The server's first page table and its three descriptors in our GDT.
    mov ax, [vcpi_directory_segment]
    add ax, 0x100
    mov es, ax
    xor di, di
    mov si, gdt + VCPI_SEL
    mov ax, 0xDE01
    int 0x67
    test ah, ah
    jnz .server_failed
    mov [vcpi_entry], ebx
    mov word [vcpi_entry + 4], VCPI_SEL
    mov [vcpi_table_used], di           ; the bytes of the table the server filled
    ; The physical addresses of the directory and the first table.
    mov ecx, [vcpi_directory]
    shr ecx, 12
    mov ax, 0xDE06
    int 0x67
    test ah, ah
    jnz .server_failed
    and edx, ~0xFFF
    mov [vcpi_switch.cr3], edx
    inc cx
    mov ax, 0xDE06
    int 0x67
    test ah, ah
    jnz .server_failed
    and edx, ~0xFFF
    mov es, [vcpi_directory_segment]
    or dl, PAGE_PRESENT_RW
    mov [es:0], edx
    ; Page 0 unmapped, so that a null pointer faults, and its bytes seen at
    ; FIRST_PAGE_ALIAS, where the server left that entry free.
    cmp word [vcpi_table_used], (FIRST_PAGE_ALIAS >> 12) * 4
    ja .page_0_kept
    push es
    mov ax, [vcpi_directory_segment]
    add ax, 0x100
    mov es, ax
    mov eax, [es:0]
    mov [es:(FIRST_PAGE_ALIAS >> 12) * 4], eax
    mov dword [es:0], 0
    mov dword [services.first_page], FIRST_PAGE_ALIAS
    pop es
.page_0_kept:
    ; The program's tables from the first 4 KB boundary of the block, then
    ; its pages; the directory maps itself at VCPI_SELF_MAP until they are
    ; filled. From the server's pages: the first pages of the list are the
    ; tables, the rest the program's.
    cmp dword [vcpi_pages], 0
    jne .tables_from_pages
    mov edi, [ext_base]
    add edi, 0xFFF
    and edi, ~0xFFF
    mov ecx, [ext_base]
    add ecx, [ext_bytes]
    mov [ext_end], ecx
    sub ecx, edi
    shr ecx, 22
    inc ecx
    mov [block_tables], ecx
    mov eax, ecx
    shl eax, 12
    add eax, edi
    mov [program_physical], eax
    mov edx, [ext_end]
    sub edx, eax
    jbe .too_small
    mov edx, [ext_end]
    sub edx, eax
    shr edx, 12
    mov [program_pages], edx
    shl edx, 12
    add edx, PROGRAM_BASE
    mov [services.memory_end], edx
    lea eax, [edi + PAGE_PRESENT_RW]
    mov bx, 4
.directory:
    mov [es:bx], eax
    add eax, 0x1000
    add bx, 4
    loop .directory
.directory_done:
    mov eax, [vcpi_switch.cr3]
    or al, PAGE_PRESENT_RW
    mov [es:0xFFC], eax
    ; The interrupt controllers' vectors: IRQs where the server put them.
    mov ax, 0xDE0A
    int 0x67
    test ah, ah
    jnz .server_failed
    mov [vcpi_master_base], bx
    mov [vcpi_slave_base], cx
    ; The tables and the switch.
    call prepare_descriptor_tables
    call vcpi_route_irqs
    mov eax, [load_base]
    add eax, gdtr
    mov [vcpi_switch.gdtr], eax
    mov eax, [load_base]
    add eax, pm_idtr
    mov [vcpi_switch.idtr], eax
    mov dword [vcpi_switch.eip], vcpi_pm_start
    mov eax, [load_base]
    add eax, vcpi_switch
    mov [vcpi_switch_address], eax
    cli
    jmp vcpi_to_protected
.server_failed:
    mov dx, msg_vcpi_failed
    jmp cannot_start
.too_small:
    call print_memory_shortfall
    mov dx, msg_too_little_end
    jmp cannot_start
.tables_from_pages:
    ; A table for each 4 MB of the pages (one more than the program's need
    ; at most), the rest the program's.
    mov ecx, [vcpi_pages]
    add ecx, 1023
    shr ecx, 10
    mov [block_tables], ecx
    mov edx, [vcpi_pages]
    sub edx, ecx
    jbe .too_small
    mov [program_pages], edx
    shl edx, 12
    add edx, PROGRAM_BASE
    mov [services.memory_end], edx
    push ds
    mov ds, [vcpi_page_list_segment]
    xor si, si
    mov bx, 4
.page_directory:
    mov eax, [si]
    or al, PAGE_PRESENT_RW
    mov [es:bx], eax
    add si, 4
    add bx, 4
    loop .page_directory
    pop ds
    jmp .directory_done

; The IDT entries for IRQs the server moved from 08h-0Fh and 70h-77h.
vcpi_route_irqs:
    mov ax, [vcpi_master_base]
    cmp ax, 8
    je .slave
    mov si, vcpi_master_stubs
    call .route
.slave:
    mov ax, [vcpi_slave_base]
    cmp ax, 0x70
    je .done
    mov si, vcpi_slave_stubs
.route:                                 ; AX = the first vector, SI = 8 stubs
    mov di, ax
    shl di, 3
    add di, idt
    mov cx, 8
.entry:
    mov ax, [si]
    mov [di], ax
    add si, 2
    add di, 8
    loop .entry
.done:
    ret

; From virtual-8086 mode to protected mode at vcpi_switch.eip, interrupts off.
; The server loads TR with the task that left (vcpi_switch.tr), which must
; not be marked busy for that.
vcpi_to_protected:
    mov bx, [vcpi_switch.tr]
    and byte [gdt + bx + 5], ~2
    mov esi, [vcpi_switch_address]
    mov ax, 0xDE0C
    int 0x67

bits 32

; From protected mode to virtual-8086 mode at real_mode_trip.real, on the
; real-mode stack. Interrupts off, DS = LDATA32. The task that leaves (the
; program's, or the vector 08h task's) is the one to come back to: its
; link and busy mark stay as they are. NT off, or the server's iretd to
; virtual-8086 mode would return from the vector 08h task instead (that
; task sets NT again for its own iretd); TS off, as for real mode.
vcpi_to_v86:
    str ax
    mov [vcpi_switch.tr], ax
    pushfd
    and dword [esp], ~EFLAGS_NT
    popfd
    clts
    mov ax, LDATA32_SEL
    mov ss, ax
    movzx esp, word [rm_stack_segment]
    shl esp, 4
    sub esp, [load_base]
    add esp, RM_STACK_BYTES
    movzx eax, word [load_segment]
    push eax                            ; GS
    push eax                            ; FS
    push eax                            ; DS
    push eax                            ; ES
    movzx ebx, word [rm_stack_segment]
    push ebx                            ; SS
    push dword RM_STACK_BYTES           ; ESP
    push dword 0                        ; EFLAGS: reserved
    push eax                            ; CS
    push dword real_mode_trip.real      ; EIP
    mov ax, FLAT_DATA_SEL
    mov ds, ax
    mov ax, 0xDE0C
    call far [cs:vcpi_entry]

; The first entry: the program's tables filled through the self-map, the
; self-map removed, the image copied, and the program started.
vcpi_pm_start:
    mov ax, LDATA32_SEL
    mov ds, ax
    lss esp, [loader_stack]
    mov ax, FLAT_DATA_SEL
    mov es, ax
    mov dword [vcpi_switch.eip], real_mode_trip.protected_32
    mov esi, [load_base]
    add esi, image
    cmp dword [es:esi + IMAGE_MAGIC_OFS], IMAGE_MAGIC
    jne image_damaged
    mov edx, [services.memory_end]
    cmp [es:esi + IMAGE_MEMORY_OFS], edx
    ja image_too_small
    call find_guard_page
    mov edi, VCPI_SELF_MAP + 0x1000
    mov ecx, [block_tables]
    shl ecx, 10
    xor eax, eax
    rep stosd
    mov edi, VCPI_SELF_MAP + 0x1000
    mov ecx, [program_pages]
    cmp dword [vcpi_pages], 0
    jne .from_page_list
    mov eax, [program_physical]
    or eax, PAGE_PRESENT_RW
.block:
    stosd
    add eax, 0x1000
    loop .block
    jmp .mapped
.from_page_list:
    ; The list's entries after the tables', at its linear address.
    push esi
    movzx esi, word [vcpi_page_list_segment]
    shl esi, 4
    mov eax, [block_tables]
    lea esi, [esi + eax * 4]
.page:
    mov eax, [es:esi]
    or eax, PAGE_PRESENT_RW
    stosd
    add esi, 4
    loop .page
    pop esi
.mapped:
    ; A stack that overflows runs into the guard page: a page fault, then a
    ; double fault, which the vector 08h task reports.
    mov eax, [guard_page]
    sub eax, PROGRAM_BASE
    shr eax, 12
    mov dword [es:VCPI_SELF_MAP + 0x1000 + eax * 4], 0
    mov eax, [vcpi_switch.cr3]
    call set_task_directories
    mov edi, [vcpi_directory]
    mov dword [es:edi + 0xFFC], 0
    mov eax, cr3
    mov cr3, eax
    push ds
    mov ax, FLAT_DATA_SEL
    mov ds, ax
    mov edi, PROGRAM_BASE
    mov ecx, (image_bytes + 3) / 4
    rep movsd
    pop ds
    jmp start_program

; IRQ stubs for a master controller moved from 08h: the real-mode vectors 08h-0Fh.
%assign v 0x08
%rep 8
vcpi_irq_stub_ %+ v:
    push dword v
    jmp reflect_irq
%assign v v + 1
%endrep

bits 16

vcpi_master_stubs:
%assign v 0x08
%rep 8
    dw vcpi_irq_stub_ %+ v
%assign v v + 1
%endrep
vcpi_slave_stubs:
%assign v 0x70
%rep 8
    dw irq_stub_ %+ v
%assign v v + 1
%endrep

align 4
vcpi_entry              dd 0        ; the server's protected-mode entry, far 32-bit
                        dw 0
vcpi_directory          dd 0        ; linear (= the real-mode segment * 16)
vcpi_switch_address     dd 0        ; linear address of vcpi_switch
vcpi_directory_segment  dw 0
vcpi_table_used         dw 0
vcpi_pages              dd 0        ; the server's pages taken, listed at vcpi_page_list_segment:0
vcpi_page_list_segment  dw 0
vcpi_master_base        dw 8
vcpi_slave_base         dw 0x70

; What AX=DE0Ch loads on the way into protected mode.
align 4
vcpi_switch:
.cr3    dd 0
.gdtr   dd 0        ; linear address of gdtr
.idtr   dd 0        ; linear address of pm_idtr
.ldtr   dw 0
.tr     dw TSS_SEL
.eip    dd 0
.cs     dw LCODE32_SEL

msg_vcpi_no_low_memory db 'Not enough conventional memory for the page tables.', 13, 10, '$'
msg_vcpi_failed db 'The VCPI server would not set up protected mode.', 13, 10, '$'
