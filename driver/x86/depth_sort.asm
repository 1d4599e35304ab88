; SPDX-License-Identifier: MIT
; The depth sort of one list on one thread (driver/depth_sort.h): the same
; order as the C++ sort_far_to_near, its reference, by the same stable radix
; sort. Each entry is its depth's key in the high doubleword and the face
; index in the low; the four 8-bit digits of every key are counted in one
; pass as the entries are made, a pass whose digit has one value throughout
; is left out, and the last pass writes the face indices alone, straight
; into the list.

%include "mesh_layout.inc"

global sort_far_to_near_x86:function (sort_far_to_near_x86.end - sort_far_to_near_x86)

section .text.sort_far_to_near_x86 progbits alloc exec nowrite align=16

%if Face_size != 7 * 4
%error "the entries' loop takes a face record as seven doublewords"
%endif

DIGIT_VALUES    equ 256
COUNTS_BYTES    equ 4 * DIGIT_VALUES    ; one digit's counters
; The frame, at esp: the four digits' counters, the last pass's digit, then
; the saved registers, the return address and the arguments.
LAST_PASS       equ 4 * COUNTS_BYTES
FRAME_BYTES     equ LAST_PASS + 4
ARGUMENTS       equ FRAME_BYTES + 20
FACES_ARG       equ ARGUMENTS
COUNT_ARG       equ ARGUMENTS + 4
MESH_FACES_ARG  equ ARGUMENTS + 8
SPACE_ARG       equ ARGUMENTS + 12

; DIGIT out, key, d: out = digit d (0 ... 3, from the lowest) of the key in
; register `key` (eax, ebx, ecx or edx; its low word's bytes are read by
; name).
%macro DIGIT 3
%if %3 == 0
        movzx %1, %2 %+ l
%elif %3 == 1
        movzx %1, %2 %+ h
%elif %3 == 2
        mov %1, e %+ %2 %+ x
        shr %1, 16
        and %1, DIGIT_VALUES - 1
%else
        mov %1, e %+ %2 %+ x
        shr %1, 24
%endif
%endmacro

; PASS d: if digit d moves entries, the entries at esi (ecx of them) are
; moved by it to the room at edi, esi and edi then swapped; on the last
; pass the face indices alone go to the list, and the routine ends. Reads
; the counts of digit d; eax, ebx, edx, ebp destroyed.
%macro PASS 1
        mov eax, [esi + 4]
        DIGIT ebx, a, %1
        cmp [esp + %1 * COUNTS_BYTES + ebx * 4], ecx
        je %%skipped                    ; one value: nothing would move
        ; Each counter becomes its value's first slot.
        xor eax, eax
        xor ebx, ebx
%%slots:
        mov edx, [esp + %1 * COUNTS_BYTES + ebx * 4]
        mov [esp + %1 * COUNTS_BYTES + ebx * 4], eax
        add eax, edx
        inc ebx
        cmp ebx, DIGIT_VALUES
        jne %%slots
        ; Invariant: entries keep their order within a digit value.
        push ecx
        push esi
        cmp dword [esp + 8 + LAST_PASS], %1
        je %%last
%%move:
        mov eax, [esi]
        mov edx, [esi + 4]
        DIGIT ebp, d, %1
        mov ebx, [esp + 8 + %1 * COUNTS_BYTES + ebp * 4]
        inc dword [esp + 8 + %1 * COUNTS_BYTES + ebp * 4]
        mov [edi + ebx * 8], eax
        mov [edi + ebx * 8 + 4], edx
        add esi, 8
        dec ecx
        jnz %%move
        pop esi
        pop ecx
        xchg esi, edi
        jmp %%skipped
%%last:
        mov edi, [esp + 8 + FACES_ARG]
%%move_last:
        mov eax, [esi]
        mov edx, [esi + 4]
        DIGIT ebp, d, %1
        mov ebx, [esp + 8 + %1 * COUNTS_BYTES + ebp * 4]
        inc dword [esp + 8 + %1 * COUNTS_BYTES + ebp * 4]
        mov [edi + ebx * 4], eax
        add esi, 8
        dec ecx
        jnz %%move_last
        add esp, 8
        jmp .done
%%skipped:
%endmacro

; void sort_far_to_near_x86(int32_t* faces, int32_t count, const mesh::Face* mesh_faces,
;                           driver::KeyedFace* space)
; Sorts faces[0 ... count), indices into mesh_faces, farthest first by
; depth (far_to_near_key's order), faces of equal depth in their order in
; the list. cdecl: reads the four arguments on the stack; eax, ecx, edx
; destroyed; ebx, esi, edi, ebp preserved; 4 KB of stack. Conditions:
; count >= 2; every index names a face of mesh_faces; `space` has room for
; 2 * count entries.
sort_far_to_near_x86:
        push ebp
        push ebx
        push esi
        push edi
        sub esp, FRAME_BYTES
        xor eax, eax
        mov ecx, 4 * DIGIT_VALUES
        mov edi, esp
        cld
        rep stosd                       ; the counters
        mov esi, [esp + FACES_ARG]
        mov ebx, [esp + MESH_FACES_ARG]
        mov edi, [esp + SPACE_ARG]
        mov ecx, [esp + COUNT_ARG]
.entry:
        ; far_to_near_key: a NaN's key is 0xFFFFFFFF, either zero's
        ; 0x7FFFFFFF, a negative number's its bits, a positive number's the
        ; complement of its bits with the sign set.
        mov eax, [esi]                  ; the face index
        lea edx, [eax * 8]
        sub edx, eax                    ; 7 * index: no multiplication, slow on a 486
        mov edx, [ebx + edx * 4 + Face.depth]
        mov ebp, edx
        and ebp, 0x7FFFFFFF
        cmp ebp, 0x7F800000
        ja .nan
        test ebp, ebp
        jz .zero
        test edx, edx
        js .keyed
        or edx, 0x80000000
        not edx
        jmp .keyed
.zero:
        mov edx, 0x7FFFFFFF
        jmp .keyed
.nan:
        mov edx, 0xFFFFFFFF
.keyed:
        mov [edi], eax
        mov [edi + 4], edx
        movzx ebp, dl
        inc dword [esp + ebp * 4]
        movzx ebp, dh
        inc dword [esp + COUNTS_BYTES + ebp * 4]
        shr edx, 16
        movzx ebp, dl
        inc dword [esp + 2 * COUNTS_BYTES + ebp * 4]
        movzx ebp, dh
        inc dword [esp + 3 * COUNTS_BYTES + ebp * 4]
        add esi, 4
        add edi, 8
        dec ecx
        jnz .entry

        ; The last digit that moves entries; -1 if none does.
        mov esi, [esp + SPACE_ARG]      ; from
        mov ecx, [esp + COUNT_ARG]
        mov eax, [esi + 4]
        mov dword [esp + LAST_PASS], -1
%assign digit 0
%rep 4
        DIGIT ebx, a, digit
        cmp [esp + digit * COUNTS_BYTES + ebx * 4], ecx
        je .one_value_%[digit]
        mov dword [esp + LAST_PASS], digit
.one_value_%[digit]:
%assign digit digit + 1
%endrep
        lea edi, [esi + ecx * 8]        ; to
        PASS 0
        PASS 1
        PASS 2
        PASS 3
        ; One key throughout: the list is in order already.
.done:
        add esp, FRAME_BYTES
        pop edi
        pop esi
        pop ebx
        pop ebp
        ret
.end:

section .note.GNU-stack noalloc noexec nowrite progbits  ; no executable stack wanted
