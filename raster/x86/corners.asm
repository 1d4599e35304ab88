; SPDX-License-Identifier: MIT
; The corners of the vertices a frame's faces use (raster_corner.h): the
; same corners as the C++ convert_corners in raster/raster_corner.cpp, its
; reference. The x87 truncates each value (an infinity, a NaN or one beyond
; 32 bits becomes INT32_MIN, the "integer indefinite", its exception being
; masked); the limits are then tested on the whole numbers, as the C++ does
; on the x87.

%include "mesh_layout.inc"
%include "raster_layout.inc"

global convert_corners_x86:function (convert_corners_x86.end - convert_corners_x86)

section .rodata.convert_corners_x86 progbits alloc noexec nowrite align=4
map_scale:
        dd MAP_SCALE
map_offset:
        dd MAP_OFFSET

section .text.convert_corners_x86 progbits alloc exec nowrite align=16

; The frame, at esp: the control words, the four whole numbers, then the
; saved registers, the return address and the arguments.
NEAREST         equ 0           ; word: the control word as found
TOWARD_ZERO     equ 2           ; word: the same, rounding toward zero
WHOLE_X         equ 4
WHOLE_Y         equ 8
WHOLE_U         equ 12
WHOLE_V         equ 16
FRAME_BYTES     equ 20
ARG_VERTICES    equ FRAME_BYTES + 20
ARG_INDICES     equ FRAME_BYTES + 24
ARG_COUNT       equ FRAME_BYTES + 28
ARG_CORNERS     equ FRAME_BYTES + 32

; IN_RANGE value, half, scratch, outside: to `outside` unless -half < value
; < half (value + half - 1 below 2 * half - 1 as an unsigned number).
%macro IN_RANGE 4
        lea %3, [%1 + %2 - 1]
        cmp %3, 2 * %2 - 1
        jae %4
%endmacro

; void convert_corners_x86(const mesh::Vertex* vertices, const int32_t* indices,
;                          int32_t count, RasterCorner* corners)
; corners[indices[i]] = the corner of vertices[indices[i]] for i < count:
; x = trunc(sx), y = trunc(sy), u = trunc(nx * 130 + 127), v = trunc(ny *
; 130 + 127) (the map coordinates formed at 53 bits) and their flags, or
; all zero for a corner that is not drawable. cdecl: reads the four
; arguments on the stack (and steps two of them in place); eax, ecx, edx
; destroyed; ebx, esi, edi, ebp preserved; the x87's stack empty on entry
; and exit, its control word as found. Conditions: the x87's precision
; control at 53 bits, rounding to nearest, exceptions masked
; (pc/x87_control.h); each index names a vertex and a corner.
convert_corners_x86:
        push ebp
        push ebx
        push esi
        push edi
        sub esp, FRAME_BYTES
        fnstcw [esp + NEAREST]
        mov ax, [esp + NEAREST]
        or ax, ROUND_TOWARD_ZERO
        mov [esp + TOWARD_ZERO], ax
        cmp dword [esp + ARG_COUNT], 0
        jle .done
.corner:
        mov edi, [esp + ARG_INDICES]
        mov eax, [edi]                  ; i
        add edi, 4
        mov [esp + ARG_INDICES], edi
        mov esi, eax
        shl esi, VERTEX_SHIFT
        add esi, [esp + ARG_VERTICES]   ; vertices + i
        lea eax, [eax + eax * 4]
        mov edx, [esp + ARG_CORNERS]
        lea edx, [edx + eax * 4]        ; corners + i
        fld dword [esi + Vertex.sx]
        fld dword [esi + Vertex.sy]
        fld dword [esi + Vertex.nx]
        fimul dword [map_scale]
        fiadd dword [map_offset]
        fld dword [esi + Vertex.ny]
        fimul dword [map_scale]
        fiadd dword [map_offset]
        fldcw [esp + TOWARD_ZERO]       ; for the four truncations only
        fistp dword [esp + WHOLE_V]
        fistp dword [esp + WHOLE_U]
        fistp dword [esp + WHOLE_Y]
        fistp dword [esp + WHOLE_X]
        fldcw [esp + NEAREST]
        mov eax, [esp + WHOLE_X]
        mov ebx, [esp + WHOLE_Y]
        mov ecx, [esp + WHOLE_U]
        mov esi, [esp + WHOLE_V]
        ; Drawable: sx and sy below 2^31 in magnitude (not INT32_MIN), the
        ; map coordinates below 2^24 (|value| < limit exactly when |trunc(value)| < limit).
        cmp eax, 0x80000000
        je .not_drawable
        cmp ebx, 0x80000000
        je .not_drawable
        IN_RANGE ecx, MAP_LIMIT, ebp, .not_drawable
        IN_RANGE esi, MAP_LIMIT, ebp, .not_drawable
        ; Small: all four within -128 ... 383, their offsets from -128
        ; together below 512.
        lea ebp, [eax + SMALL_CORNER_BIAS]
        lea edi, [ebx + SMALL_CORNER_BIAS]
        or ebp, edi
        lea edi, [ecx + SMALL_CORNER_BIAS]
        or ebp, edi
        lea edi, [esi + SMALL_CORNER_BIAS]
        or ebp, edi
        mov edi, CORNER_DRAWABLE | CORNER_SMALL | CORNER_NARROW
        cmp ebp, SMALL_CORNER_SPAN
        jb .range_found
        mov edi, CORNER_DRAWABLE
        IN_RANGE eax, NARROW_LIMIT, ebp, .range_found
        IN_RANGE ebx, NARROW_LIMIT, ebp, .range_found
        IN_RANGE ecx, NARROW_LIMIT, ebp, .range_found
        IN_RANGE esi, NARROW_LIMIT, ebp, .range_found
        mov edi, CORNER_DRAWABLE | CORNER_NARROW
.range_found:
        cmp ecx, MAP_SIDE
        jae .u_off_row
        or edi, CORNER_U_IN_TABLE
.u_off_row:
        cmp eax, SCREEN_WIDTH
        jae .x_off_screen
        or edi, CORNER_ON_SCREEN
.x_off_screen:
        mov [edx + RasterCorner.x], eax
        mov [edx + RasterCorner.y], ebx
        mov [edx + RasterCorner.u], ecx
        mov [edx + RasterCorner.v], esi
        mov [edx + RasterCorner.flags], edi
        jmp .next
.not_drawable:
        xor eax, eax
        mov [edx + RasterCorner.x], eax
        mov [edx + RasterCorner.y], eax
        mov [edx + RasterCorner.u], eax
        mov [edx + RasterCorner.v], eax
        mov [edx + RasterCorner.flags], eax
.next:
        dec dword [esp + ARG_COUNT]
        jnz .corner
.done:
        add esp, FRAME_BYTES
        pop edi
        pop esi
        pop ebx
        pop ebp
        ret
.end:

section .note.GNU-stack noalloc noexec nowrite progbits  ; no executable stack wanted
