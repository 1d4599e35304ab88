; SPDX-License-Identifier: MIT
; The real-mode loader of a DOS program: an MZ executable whose load module
; is this loader followed by the flat 32-bit program image (IMAGE, a raw
; binary linked at PROGRAM_BASE). It checks the processor and enters flat
; protected mode the way the PC allows: as the client of a DPMI host if one
; is there; else, under a virtual-8086 monitor, through its VCPI server;
; else by itself, with memory from the XMS driver or int 15h and A20 on.
; The program sees the image at 4 MB and the first megabyte at one fixed
; offset (0 unless under DPMI). The loader keeps the hardware interrupts
; served, and returns to DOS on every way out.
;
;   nasm -f bin -DIMAGE="program.bin" -o PROGRAM.EXE loader.asm
;
; Load module layout (offsets from the loader's segment):
;   0            loader code and data, GDT, IDT (under 64 KB)
;   image        the program image, copied to extended memory at start
;   transfer     TRANSFER_BYTES, not in the file: file and console data
;   stack        RM_STACK_BYTES, not in the file: the real-mode stack

%include "layout.inc"

section header start=0 vstart=0
mz_header:
    db 'MZ'
    dw (load_module_bytes + 32) % 512           ; bytes in the last page
    dw (load_module_bytes + 32 + 511) / 512     ; pages in the file
    dw 0                                        ; relocations
    dw 2                                        ; header paragraphs
    dw extra_paragraphs                         ; minimum extra memory
    dw extra_paragraphs                         ; maximum: no more than needed
    dw stack_paragraph                          ; SS, from the load module
    dw RM_STACK_BYTES                           ; SP
    dw 0                                        ; checksum
    dw start                                    ; IP
    dw 0                                        ; CS, from the load module
    dw 0x1C                                     ; relocation table offset
    dw 0                                        ; overlay
    times 32 - ($ - $$) db 0

section loader follows=header vstart=0
bits 16
loader_start:

start:
    cli
    mov ax, cs
    mov ds, ax
    mov [load_segment], ax
    mov [psp_segment], es
    mov word [rm_resume + 2], ax
    sti
    cld
    call check_processor            ; from here on a 386 with an FPU, in real or virtual-8086 mode
    movzx eax, word [load_segment]
    shl eax, 4
    mov [load_base], eax
    mov ax, [load_segment]
    add ax, transfer_paragraph
    mov [transfer_segment], ax
    add ax, stack_paragraph - transfer_paragraph
    mov [rm_stack_segment], ax
    mov ah, 0x0F                    ; the video mode to give back after a fault
    int 0x10
    mov [start_video_mode], al
    call install_dos_handlers
    call note_machine_state
    call size_needed_memory
    call try_dpmi_host              ; with a host, continues as its client
    cmp byte [in_virtual_8086], 0
    je .by_itself
    call find_vcpi_server           ; refuses when there is none
    call take_extended_memory
    jmp enter_vcpi                  ; continues in protected mode, ends in return_to_dos
.by_itself:
    call take_extended_memory
    cmp byte [xms_present], 0
    je .raw
    mov byte [services.entry_mode], MODE_XMS
.raw:
    call switch_a20_on
    jmp enter_protected_mode        ; continues in protected mode, ends in return_to_dos

; Prints the $-terminated message at DS:DX and returns to DOS with
; EXIT_CANNOT_START, giving back what was taken so far.
cannot_start:
    mov ah, 0x09
    int 0x21
    mov byte [exit_status], EXIT_CANNOT_START
    jmp release_and_exit

%include "cpu_check.asm"
%include "extended_memory.asm"
%include "a20.asm"
%include "protected_mode.asm"
%include "interrupt_reflection.asm"
%include "exception_handler.asm"
%include "return_to_dos.asm"
%include "machine_state.asm"
%include "dpmi_client.asm"
%include "vcpi_client.asm"
%include "layout_check.asm"

; ---- variables -----------------------------------------------------------
align 4
load_base           dd 0        ; linear address of the loader's segment
load_segment        dw 0
psp_segment         dw 0
transfer_segment    dw 0
rm_stack_pointer    dw RM_STACK_BYTES   ; far: the real-mode stack's top, for lss
rm_stack_segment    dw 0
start_video_mode    db 0
exit_status         db 0

; ---- the program image ---------------------------------------------------
align 16
image:
    incbin IMAGE
image_end:
align 16
load_module_end:

load_module_bytes   equ load_module_end - loader_start
transfer_paragraph  equ load_module_bytes / 16
stack_paragraph     equ transfer_paragraph + TRANSFER_BYTES / 16
extra_paragraphs    equ (TRANSFER_BYTES + RM_STACK_BYTES) / 16
image_bytes         equ image_end - image
