; SPDX-License-Identifier: MIT
; Extended memory: the largest free block from the XMS driver, locked to
; learn its physical address; without a driver, all of what int 15h AH=88h
; reports, from 1 MB up; under VCPI, the server's own pages where it has
; more (vcpi_take_pages). It must hold at least the image with its bss and
; stack, and the page tables; the program itself tells whether the rest is
; enough for its mesh.

bits 16

%include "xms_entry.inc"

; Sets needed_kb from the image header (called once, at start, before any
; way into protected mode is chosen). DS = the loader's segment.
; Clobbers EAX, ECX.
size_needed_memory:
    mov eax, [image + IMAGE_MEMORY_OFS]
    sub eax, PROGRAM_BASE
    add eax, 0xFFF
    shr eax, 12                     ; the image's pages
    mov ecx, eax
    shr ecx, 10
    add eax, ecx                    ; a page table for each 4 MB of them
    add eax, 1 + 2 + 1              ; one table more, the directory, the low table, alignment
    shl eax, 2
    mov [needed_kb], ax
    ret

; Fills ext_base and ext_bytes (or, under VCPI, takes the server's pages),
; or prints why not and returns to DOS.
; In: DS = the loader's segment, needed_kb set. Clobbers EAX, EBX, ECX, EDX, SI.
take_extended_memory:
    xms_find_entry .no_xms, xms_entry
    mov byte [xms_present], 1
    mov ah, 0x08                    ; largest free block in KB -> AX
    xor bl, bl
    call far [xms_entry]
    mov [found_kb], ax
    cmp byte [services.entry_mode], MODE_VCPI
    jne .xms_block
    push ax
    call vcpi_take_pages            ; where the server has more
    pop ax
    jc .pages_taken
.xms_block:
    cmp ax, [needed_kb]
    jb .too_little
    mov dx, ax
    mov [ext_kb], ax
    mov ah, 0x09                    ; allocate DX KB -> DX = handle
    call far [xms_entry]
    cmp ax, 1
    jne .too_little
    mov [xms_handle], dx
    mov byte [xms_allocated], 1
    mov ah, 0x0C                    ; lock -> DX:BX = physical address
    mov dx, [xms_handle]
    call far [xms_entry]
    cmp ax, 1
    jne .cannot_lock
    mov byte [xms_locked], 1
    mov [ext_base], bx
    mov [ext_base + 2], dx
    jmp .sized
.no_xms:
    cmp byte [services.entry_mode], MODE_VCPI
    jne .int_15                     ; under VCPI that memory is the server's
    call vcpi_take_pages
    jc .pages_taken
    jmp .too_little
.int_15:
    mov ah, 0x88
    clc
    int 0x15
    jc .too_little
    mov [found_kb], ax
    cmp ax, [needed_kb]
    jb .too_little
    mov [ext_kb], ax
    mov dword [ext_base], 0x100000
.sized:
    movzx eax, word [ext_kb]
    shl eax, 10
    mov [ext_bytes], eax
.pages_taken:
    ret
.too_little:
    call print_memory_shortfall
    mov dx, msg_too_little_end
    jmp cannot_start
.cannot_lock:
    mov dx, msg_cannot_lock
    jmp cannot_start

; Prints the start of the not-enough-memory line, with needed_kb and
; found_kb; msg_too_little_end ends it. Clobbers EAX, EBX, ECX, EDX.
print_memory_shortfall:
    mov dx, msg_too_little
    mov ah, 0x09
    int 0x21
    movzx eax, word [needed_kb]
    call print_decimal
    mov dx, msg_too_little_found
    mov ah, 0x09
    int 0x21
    mov eax, [found_kb]
    call print_decimal
    ret

; Gives the XMS block back, if one was taken; safe to call again.
; DS = the loader's segment. Clobbers AX, DX.
release_extended_memory:
    cmp byte [xms_locked], 0
    je .unlocked
    mov ah, 0x0D
    mov dx, [xms_handle]
    call far [xms_entry]
    mov byte [xms_locked], 0
.unlocked:
    cmp byte [xms_allocated], 0
    je .done
    mov ah, 0x0A
    mov dx, [xms_handle]
    call far [xms_entry]
    mov byte [xms_allocated], 0
.done:
    ret

align 4
xms_entry       dd 0
ext_base        dd 0        ; physical address of the block
ext_bytes       dd 0
ext_kb          dw 0
found_kb        dd 0        ; the most there was, for the not-enough-memory line
needed_kb       dw 0
xms_handle      dw 0
xms_present     db 0
xms_allocated   db 0
xms_locked      db 0
msg_too_little db 'Not enough extended memory: this program needs $'
msg_too_little_found db ' KB above the first megabyte, there are $'
msg_too_little_end db ' KB.', 13, 10, '$'
msg_cannot_lock db 'The XMS driver would not lock the memory block.', 13, 10, '$'
