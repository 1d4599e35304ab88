; SPDX-License-Identifier: MIT
; The frame put on the screen, as display::present_frame does it in C++
; (display/frame_copy.cpp, the reference): two string moves of doublewords.

%include "display_layout.inc"

FRAME_DWORDS    equ FRAME_BYTES / 4

global copy_and_clear_frame_x86:function (copy_and_clear_frame_x86.end - copy_and_clear_frame_x86)

section .text.copy_and_clear_frame_x86 progbits alloc exec nowrite align=16

; void copy_and_clear_frame_x86(uint8_t* buffer, uint8_t* screen)
; Copies FRAME_BYTES bytes from buffer to screen, then zeroes the buffer.
; cdecl: reads the two arguments on the stack; eax, ecx destroyed; ebx,
; esi, edi, ebp preserved. Conditions: the direction flag clear (as the ABI
; has it on every call), the two areas apart; doubleword-aligned addresses
; are the fast case.
copy_and_clear_frame_x86:
        push esi
        push edi
        mov esi, [esp + 12]             ; buffer
        mov edi, [esp + 16]             ; screen
        mov ecx, FRAME_DWORDS
        rep movsd
        mov edi, [esp + 12]
        mov ecx, FRAME_DWORDS
        xor eax, eax
        rep stosd
        pop edi
        pop esi
        ret
.end:

section .note.GNU-stack noalloc noexec nowrite progbits  ; no executable stack wanted
