; SPDX-License-Identifier: MIT
; The common face drawn whole: three small corners on screen columns with u
; in the table row (raster/small_face.h). The same pixels as the C++
; (raster/face_rasterizer.cpp, fill_face for SmallOnScreenArithmetic), which
; is its reference: the same edge walks, the same spans, the divisions by
; the same reciprocal table, in the same order of rows and spans.
;
; Numbers as the C++ has them: fixed-point values with 8 fractional bits in
; 32-bit registers; n / d truncated toward zero as (n * reciprocal[d]) >> 30,
; plus one for a negative n (raster/small_division.h). On the fast path
; every divisor (an edge's rows, a span's columns) is 1 ... 511 and every
; numerator below 2^17 in magnitude.

%include "raster_layout.inc"

extern REFLECTION_MAP, FRAME_BUFFER, RECIPROCALS

global draw_small_face_x86:function (draw_small_face_x86_end - draw_small_face_x86)

WHOLE_MASK      equ 0xFFFFFF00      ; the whole part of a fixed-point value, left in place

; An edge's walk: the accumulators on the current row, their steps per row.
struc Walk
.x              resd 1
.u              resd 1
.v              resd 1
.x_step         resd 1
.u_step         resd 1
.v_step         resd 1
endstruc

; The routine's own state, on its stack, at ebp.
struc State
.corner         resd 3          ; the corners a, b, c (pointers)
.walk1          resb Walk_size
.walk2          resb Walk_size
.first          resd 1          ; the walk whose crossing comes first on a row
.second         resd 1          ; and the other
.row_start      resd 1          ; FRAME_BUFFER + row * SCREEN_WIDTH
.rows_left      resd 1
.top            resd 1          ; the corners' rows, top <= middle <= bottom
.middle         resd 1
.bottom         resd 1
.row_first      resd 1          ; the rows a part of the face fills
.row_last       resd 1
.top_corner     resd 1          ; a face on three rows: its corners by row
.middle_corner  resd 1
.bottom_corner  resd 1
.long_first_upper resd 1        ; 1 if the long edge's crossing comes first in the upper half
.long_first_lower resd 1        ; and in the lower half
.long_ready     resd 1          ; 1 once the upper half has walked the long edge
.corner_k       resd 1          ; fill_by_corner: the corner and the other ends of its edges
.end_1          resd 1
.end_2          resd 1
.span_first     resd 1          ; a horizontal edge's row: the corners of its two crossings
.span_second    resd 1
endstruc

; A face on three rows, by its top corner t and bottom corner bt (0, 1, 2
; for a, b, c): THREE_ROWS[4 * t + bt] holds the middle corner m = 3 - t -
; bt in byte 0, and in bytes 1 and 2 whether the long edge t-bt is traced
; before the upper half's other edge t-m and before the lower half's m-bt.
; Edges are traced a-b, b-c, c-a: the long edge's crossing comes first in a
; half if it is traced first. (Entries with t = bt are never read.)
section .rodata.draw_small_face_x86 progbits alloc noexec nowrite align=4
three_rows:
        dd 0, 0x010102, 0x000001, 0     ; t = a: bt = b (m = c, a-b before c-a and b-c), bt = c (m = b)
        dd 0x010102, 0, 0x010000, 0     ; t = b: bt = a (m = c), bt = c (m = a, b-c after a-b, before c-a)
        dd 0x000001, 0x000100, 0, 0     ; t = c: bt = a (m = b), bt = b (m = a, b-c before c-a, after a-b)

section .text.draw_small_face_x86 progbits alloc exec nowrite align=16

; CORNER_ON_ROW out, row: out = 0 if a.y == row, else 1 if b.y == row, else
; 2. Reads eax = a.y, ebx = b.y.
%macro CORNER_ON_ROW 2
        xor %1, %1
        cmp eax, %2
        je %%found
        inc %1
        cmp ebx, %2
        je %%found
        inc %1
%%found:
%endmacro

; CLAMP_ROWS empty: row_first = max(row_first, 0), row_last = min(row_last,
; SCREEN_HEIGHT - 1); to `empty` if then row_first > row_last. eax, ecx
; destroyed.
%macro CLAMP_ROWS 1
        mov eax, [ebp + State.row_first]
        test eax, eax
        jns %%first_ok
        xor eax, eax
        mov [ebp + State.row_first], eax
%%first_ok:
        mov ecx, [ebp + State.row_last]
        cmp ecx, SCREEN_HEIGHT - 1
        jle %%last_ok
        mov ecx, SCREEN_HEIGHT - 1
        mov [ebp + State.row_last], ecx
%%last_ok:
        cmp eax, ecx
        jg %1
%endmacro

; FILL_HALF above, last, from, to, long_first: fill_half for rows above + 1
; ... last (State fields holding rows) between the corners in State fields
; from and to (the short edge's ends), the long edge's crossing first if
; State field long_first is set. eax, ebx, ecx, edx, esi, edi destroyed.
%macro FILL_HALF 5
        mov eax, [ebp + State.%1]
        inc eax
        mov [ebp + State.row_first], eax
        mov eax, [ebp + State.%2]
        mov [ebp + State.row_last], eax
        mov esi, [ebp + State.%3]
        mov edi, [ebp + State.%4]
        mov eax, [ebp + State.%5]
        call fill_half
%endmacro

; FILL_SPAN: the body of fill_span (below), in line where rows are filled;
; it ends at its last line.
%macro FILL_SPAN 0
        mov eax, [esi + Walk.x]
        sar eax, FIXED8_SHIFT
        mov ecx, [ebx + Walk.x]
        sar ecx, FIXED8_SHIFT
        cmp eax, ecx
        jle %%ordered
        xchg eax, ecx
        xchg esi, ebx
%%ordered:
        ; esi = the start's walk, eax its column; ebx, ecx the end's.
        add edi, eax
        sub ecx, eax                    ; width
        cmp ecx, 1
        jg %%wide
        mov eax, [esi + Walk.v]
        and eax, 0xFF00                 ; 256 * (v mod 256)
        mov edx, [esi + Walk.u]
        shr edx, FIXED8_SHIFT           ; u, 0 ... 255
        mov al, [REFLECTION_MAP + eax + edx]
        mov [edi], al
        jmp %%done
%%wide:
        push ebp
        push ecx                        ; pixels, then pixel pairs, left
        mov ebp, [RECIPROCALS + ecx * 4]
        mov eax, [ebx + Walk.u]
        and eax, WHOLE_MASK
        mov ecx, [esi + Walk.u]
        and ecx, WHOLE_MASK             ; u, the start's
        sub eax, ecx
        imul ebp
        shrd eax, edx, RECIPROCAL_SHIFT
        shr edx, 31
        add eax, edx
        push eax                        ; du
        mov eax, [ebx + Walk.v]
        and eax, WHOLE_MASK
        mov ebx, [esi + Walk.v]
        and ebx, WHOLE_MASK             ; v, the start's
        sub eax, ebx
        imul ebp
        shrd eax, edx, RECIPROCAL_SHIFT
        shr edx, 31
        add eax, edx
        mov ebp, eax                    ; dv
        mov edx, ebx                    ; v
        pop esi                         ; du
        xor ebx, ebx
        ; Invariant: ecx = u with 0 <= u < 65536, so ch is u's whole part; dh
        ; is v's whole part mod 256: ebx = bh:bl is the table index.
        shr dword [esp], 1              ; pixel pairs (at least one); an odd pixel first
        jnc %%pairs
        mov bl, ch
        mov bh, dh
        add ecx, esi
        add edx, ebp
        mov al, [REFLECTION_MAP + ebx]
        mov [edi], al
        inc edi
%%pairs:
        mov bl, ch
        mov bh, dh
        add ecx, esi
        add edx, ebp
        mov al, [REFLECTION_MAP + ebx]
        mov bl, ch
        mov bh, dh
        add ecx, esi
        add edx, ebp
        mov ah, [REFLECTION_MAP + ebx]
        mov [edi], ax
        add edi, 2
        dec dword [esp]
        jnz %%pairs
        pop ecx
        pop ebp
%%done:
%endmacro

; void draw_small_face_x86(const RasterCorner* a, const RasterCorner* b,
;                          const RasterCorner* c)
; Draws the face with corners a, b, c into FRAME_BUFFER, shaded from
; REFLECTION_MAP. regparm(3): a in eax, b in edx, c in ecx, nothing on the
; stack for the caller to remove; eax, ecx, edx destroyed; ebx, esi, edi,
; ebp preserved; under 200 bytes of stack.
; Conditions: every corner's flags hold kCornerSmall, kCornerOnScreen and
; kCornerUInTable (x in 0 ... 319, u in 0 ... 255, y and v in -128 ... 383);
; the direction flag is not used. Re-entrant (its state is on the stack).
draw_small_face_x86:
        push ebp
        push ebx
        push esi
        push edi
        sub esp, State_size
        mov ebp, esp
        mov ebx, edx
        mov [ebp + State.corner], eax
        mov [ebp + State.corner + 4], ebx
        mov [ebp + State.corner + 8], ecx
        mov eax, [eax + RasterCorner.y]
        mov ebx, [ebx + RasterCorner.y]
        mov ecx, [ecx + RasterCorner.y]
        ; eax = a.y, ebx = b.y, ecx = c.y: esi = min(a.y, b.y), edi = max
        mov esi, eax
        mov edi, ebx
        cmp esi, edi
        jle .a_b_ordered
        xchg esi, edi
.a_b_ordered:
        ; middle = max(min(a.y, b.y), min(max(a.y, b.y), c.y)), in edx
        mov edx, edi
        cmp edx, ecx
        jle .below_c
        mov edx, ecx
.below_c:
        cmp edx, esi
        jge .middle_found
        mov edx, esi
.middle_found:
        cmp ecx, esi
        jge .top_found
        mov esi, ecx
.top_found:
        cmp ecx, edi
        jle .bottom_found
        mov edi, ecx
.bottom_found:
        ; esi = top, edx = middle, edi = bottom: nothing to draw wholly above
        ; or below the screen.
        test edi, edi
        js .done
        cmp esi, SCREEN_HEIGHT - 1
        jg .done
        mov [ebp + State.top], esi
        mov [ebp + State.middle], edx
        mov [ebp + State.bottom], edi
        cmp esi, edx
        je .flat
        cmp edx, edi
        je .flat

        ; Corners on three rows: the long edge, top corner t to bottom corner
        ; bt, crosses every row; the upper half's other edge is t's to the
        ; middle corner m, the lower half's m's to bt. In each half the edge
        ; traced first gives the first crossing.
        CORNER_ON_ROW ecx, esi          ; t
        CORNER_ON_ROW edx, edi          ; bt
        mov esi, [ebp + State.corner + ecx * 4]
        mov [ebp + State.top_corner], esi
        mov esi, [ebp + State.corner + edx * 4]
        mov [ebp + State.bottom_corner], esi
        lea eax, [edx + ecx * 4]
        mov eax, [three_rows + eax * 4]
        movzx ecx, al                   ; m
        mov esi, [ebp + State.corner + ecx * 4]
        mov [ebp + State.middle_corner], esi
        movzx ecx, ah
        mov [ebp + State.long_first_upper], ecx
        shr eax, 16
        mov [ebp + State.long_first_lower], eax
        mov dword [ebp + State.long_ready], 0

        FILL_HALF top, middle, top_corner, middle_corner, long_first_upper
        FILL_HALF middle, bottom, middle_corner, bottom_corner, long_first_lower
        jmp .done

.flat:
        ; A horizontal edge: eax = a.y, ebx = b.y, esi = top, edx = middle,
        ; edi = bottom. First the rows that the slanted edges of the corner
        ; off that row cross, then the edge's own row.
        cmp esi, edx
        je .flat_top
        ; A flat bottom: the top corner's edges, rows top + 1 ... bottom - 1.
        CORNER_ON_ROW ecx, esi
        lea eax, [esi + 1]
        mov [ebp + State.row_first], eax
        lea eax, [edi - 1]
        mov [ebp + State.row_last], eax
        mov eax, ecx
        mov dl, 1
        call fill_by_corner
        jmp .horizontal
.flat_top:
        cmp edx, edi
        je .horizontal                  ; all three on one row
        ; A flat top: the bottom corner's edges, rows middle + 1 ... bottom.
        CORNER_ON_ROW ecx, edi
        lea eax, [edx + 1]
        mov [ebp + State.row_first], eax
        mov [ebp + State.row_last], edi
        mov eax, ecx
        xor dl, dl
        call fill_by_corner

.horizontal:
        ; The horizontal edge's row: traced, an edge sets both crossings of
        ; its row, replacing what the edges before it left there.
        mov esi, [ebp + State.top]
        mov edi, [ebp + State.bottom]
        mov eax, [ebp + State.corner]
        mov eax, [eax + RasterCorner.y]         ; a.y
        mov ecx, [ebp + State.corner + 8]
        mov ecx, [ecx + RasterCorner.y]         ; c.y
        cmp esi, edi
        jne .two_rows
        ; Three horizontal edges: the last traced, c-a, decides.
        mov eax, [ebp + State.corner + 8]
        mov [ebp + State.span_first], eax
        mov eax, [ebp + State.corner]
        mov [ebp + State.span_second], eax
        mov eax, esi
        jmp .corners_span
.two_rows:
        cmp esi, [ebp + State.middle]
        jne .flat_bottom_row
        ; A flat top: the slanted edges start below it, so the horizontal
        ; edge h, from corner h to corner h + 1, alone sets the row.
        test esi, esi
        js .done
        xor edx, edx                    ; h = c.y != top ? 0 : a.y != top ? 1 : 2
        cmp ecx, esi
        jne .top_edge_found
        inc edx
        cmp eax, esi
        jne .top_edge_found
        inc edx
.top_edge_found:
        mov ebx, [ebp + State.corner + edx * 4]
        mov [ebp + State.span_first], ebx
        inc edx
        cmp edx, 3
        jne .top_edge_end
        xor edx, edx
.top_edge_end:
        mov ebx, [ebp + State.corner + edx * 4]
        mov [ebp + State.span_second], ebx
        mov eax, esi
        jmp .corners_span
.flat_bottom_row:
        ; A flat bottom: both slanted edges end on it too, and the one traced
        ; after the horizontal edge replaces its second crossing; only c-a
        ; can come after it.
        cmp edi, SCREEN_HEIGHT - 1
        jg .done
        xor edx, edx                    ; h = c.y != bottom ? 0 : a.y != bottom ? 1 : 2
        cmp ecx, edi
        jne .bottom_edge_found
        inc edx
        cmp eax, edi
        jne .bottom_edge_found
        inc edx
.bottom_edge_found:
        cmp edx, 2
        jne .c_a_slanted
        mov eax, [ebp + State.corner + 8]
        mov [ebp + State.span_first], eax
        mov eax, [ebp + State.corner]
        mov [ebp + State.span_second], eax
        mov eax, edi
        jmp .corners_span
.c_a_slanted:
        ; From corner h to where c-a, walked from its upper end, crosses the row.
        mov esi, [ebp + State.corner + edx * 4]
        lea ebx, [ebp + State.walk1]
        call corner_walk
        mov esi, [ebp + State.corner + 8]
        mov edi, [ebp + State.corner]
        mov eax, [esi + RasterCorner.y]
        cmp eax, [edi + RasterCorner.y]
        jl .c_a_from_c
        xchg esi, edi
.c_a_from_c:
        mov ecx, [ebp + State.bottom]
        lea ebx, [ebp + State.walk2]
        call walk_at
        mov eax, [ebp + State.bottom]
        jmp .walks_span
.corners_span:
        ; The span from corner span_first to corner span_second on row eax.
        push eax
        mov esi, [ebp + State.span_first]
        lea ebx, [ebp + State.walk1]
        call corner_walk
        mov esi, [ebp + State.span_second]
        lea ebx, [ebp + State.walk2]
        call corner_walk
        pop eax
.walks_span:
        ; The span from walk1's crossing to walk2's on row eax.
        imul eax, eax, SCREEN_WIDTH
        lea edi, [eax + FRAME_BUFFER]
        lea esi, [ebp + State.walk1]
        lea ebx, [ebp + State.walk2]
        call fill_span
.done:
        add esp, State_size
        pop edi
        pop esi
        pop ebx
        pop ebp
        ret

; fill_half: one half of a face on three rows. Reads row_first, row_last
; (unclamped), top_corner and bottom_corner (the long edge's ends), esi and
; edi (the short edge's upper and lower corners), eax (nonzero if the long
; edge's crossing comes first), long_ready. The long edge's walk, walk1, is
; worked out unless long_ready: the upper half, once filled, leaves it on
; its last row, one step above the lower half's first (rows below the screen
; are never filled). ebp = the face's state; eax, ebx, ecx, edx, esi, edi
; destroyed.
fill_half:
        mov [ebp + State.first], eax     ; the order, for now
        CLAMP_ROWS .nothing
        lea ebx, [ebp + State.walk2]     ; walk2: the short edge
        mov ecx, eax
        call walk_at
        cmp dword [ebp + State.long_ready], 0
        jne .long_step
        mov esi, [ebp + State.top_corner]
        mov edi, [ebp + State.bottom_corner]
        lea ebx, [ebp + State.walk1]     ; walk1: the long edge
        mov ecx, [ebp + State.row_first]
        call walk_at
        mov dword [ebp + State.long_ready], 1
        jmp .long_walked
.long_step:
        ; The upper half left the long edge's walk on its last row, the one above.
        mov eax, [ebp + State.walk1 + Walk.x_step]
        add [ebp + State.walk1 + Walk.x], eax
        mov eax, [ebp + State.walk1 + Walk.u_step]
        add [ebp + State.walk1 + Walk.u], eax
        mov eax, [ebp + State.walk1 + Walk.v_step]
        add [ebp + State.walk1 + Walk.v], eax
.long_walked:
        lea eax, [ebp + State.walk1]
        lea ecx, [ebp + State.walk2]
        cmp dword [ebp + State.first], 0
        jne .long_first
        xchg eax, ecx
.long_first:
        mov [ebp + State.first], eax
        mov [ebp + State.second], ecx
        mov eax, [ebp + State.row_first]
        mov ecx, [ebp + State.row_last]
        jmp fill_rows
.nothing:
        ret

; fill_by_corner: the rows row_first ... row_last (unclamped), each crossed
; by the two edges of corner eax (0, 1, 2), which lies above them all if dl
; is nonzero, below them all otherwise; its edges' crossings in the order
; they are traced (a-b, b-c, c-a). ebp = the face's state; eax, ebx, ecx,
; edx, esi, edi destroyed.
fill_by_corner:
        mov esi, [ebp + State.corner + eax * 4]
        mov [ebp + State.corner_k], esi
        xor ecx, ecx                    ; the first edge's other end: k == 1 ? 0 : 1
        cmp eax, 1
        je .end_1_found
        inc ecx
.end_1_found:
        mov esi, [ebp + State.corner + ecx * 4]
        mov [ebp + State.end_1], esi
        xor ecx, ecx                    ; the second's: k == 2 ? 0 : 2
        cmp eax, 2
        je .end_2_found
        mov ecx, 2
.end_2_found:
        mov esi, [ebp + State.corner + ecx * 4]
        mov [ebp + State.end_2], esi
        mov [ebp + State.first], edx     ; the corner's side, for now
        CLAMP_ROWS .nothing
        cmp byte [ebp + State.first], 0
        je .corner_below
        mov esi, [ebp + State.corner_k]
        mov edi, [ebp + State.end_1]
        mov ecx, eax
        lea ebx, [ebp + State.walk1]
        call walk_at
        mov edi, [ebp + State.end_2]
        mov ecx, [ebp + State.row_first]
        lea ebx, [ebp + State.walk2]
        call walk_at
        jmp .walks_ready
.corner_below:
        mov edi, [ebp + State.corner_k]
        mov esi, [ebp + State.end_1]
        mov ecx, eax
        lea ebx, [ebp + State.walk1]
        call walk_at
        mov esi, [ebp + State.end_2]
        mov ecx, [ebp + State.row_first]
        lea ebx, [ebp + State.walk2]
        call walk_at
.walks_ready:
        lea eax, [ebp + State.walk1]
        mov [ebp + State.first], eax
        lea eax, [ebp + State.walk2]
        mov [ebp + State.second], eax
        mov eax, [ebp + State.row_first]
        mov ecx, [ebp + State.row_last]
        jmp fill_rows
.nothing:
        ret

; fill_rows: rows eax ... ecx (on screen, eax <= ecx), each filled between
; the crossings of the walks `first` and `second` (on row eax), which take
; one step a row (none after the last). ebp = the face's state; eax, ebx,
; ecx, edx, esi, edi destroyed.
fill_rows:
        sub ecx, eax
        inc ecx
        mov [ebp + State.rows_left], ecx
        imul eax, eax, SCREEN_WIDTH
        add eax, FRAME_BUFFER
        mov [ebp + State.row_start], eax
.row:
        mov esi, [ebp + State.first]
        mov ebx, [ebp + State.second]
        mov edi, [ebp + State.row_start]
        FILL_SPAN
        dec dword [ebp + State.rows_left]
        jz .last_row
        mov eax, [ebp + State.walk1 + Walk.x_step]
        add [ebp + State.walk1 + Walk.x], eax
        mov eax, [ebp + State.walk1 + Walk.u_step]
        add [ebp + State.walk1 + Walk.u], eax
        mov eax, [ebp + State.walk1 + Walk.v_step]
        add [ebp + State.walk1 + Walk.v], eax
        mov eax, [ebp + State.walk2 + Walk.x_step]
        add [ebp + State.walk2 + Walk.x], eax
        mov eax, [ebp + State.walk2 + Walk.u_step]
        add [ebp + State.walk2 + Walk.u], eax
        mov eax, [ebp + State.walk2 + Walk.v_step]
        add [ebp + State.walk2 + Walk.v], eax
        add dword [ebp + State.row_start], SCREEN_WIDTH
        jmp .row
.last_row:
        ret

; WALK_COMPONENT field, step: one coordinate of walk_at.
; The step is (256 * difference * reciprocal) >> 30 plus the sign, and
; (256 * p) >> 30 = p >> 22: the difference is not shifted first.
%macro WALK_COMPONENT 2
        mov eax, [edi + RasterCorner.%1]
        sub eax, [esi + RasterCorner.%1]
        imul dword [esp]                ; the reciprocal of the rows
        shrd eax, edx, RECIPROCAL_SHIFT - FIXED8_SHIFT
        shr edx, 31                     ; the product's sign is the difference's
        add eax, edx                    ; step = 256 * difference / rows, toward zero
        mov [ebx + Walk.%2], eax
        imul eax, ecx
        mov edx, [esi + RasterCorner.%1]
        shl edx, FIXED8_SHIFT
        add eax, edx
        mov [ebx + Walk.%1], eax        ; 256 * top's value + k steps
%endmacro

; walk_at: the walk of the edge from corner esi down to corner edi (esi.y <
; edi.y) on row ecx (esi.y < ecx <= edi.y, or the top's row), into the walk
; at ebx: the steps per row, and the accumulators after ecx - esi.y steps
; from 256 times the top's values. eax, ecx, edx destroyed.
walk_at:
        mov eax, [edi + RasterCorner.y]
        sub eax, [esi + RasterCorner.y]         ; rows, 1 ... 511
        sub ecx, [esi + RasterCorner.y]         ; k
        push dword [RECIPROCALS + eax * 4]
        WALK_COMPONENT x, x_step
        WALK_COMPONENT u, u_step
        WALK_COMPONENT v, v_step
        add esp, 4
        ret

; corner_walk: the corner at esi as a walk standing on its row, into the
; walk at ebx (its steps left as they are). eax destroyed.
corner_walk:
        mov eax, [esi + RasterCorner.x]
        shl eax, FIXED8_SHIFT
        mov [ebx + Walk.x], eax
        mov eax, [esi + RasterCorner.u]
        shl eax, FIXED8_SHIFT
        mov [ebx + Walk.u], eax
        mov eax, [esi + RasterCorner.v]
        shl eax, FIXED8_SHIFT
        mov [ebx + Walk.v], eax
        ret

; fill_span: the row at edi (FRAME_BUFFER + row * SCREEN_WIDTH) filled
; between the crossings of the walks at esi (traced first) and ebx: columns
; start ... end - 1, from the left crossing to the right one; crossings that
; share a column, or neighbours, draw one pixel in the left (or first)
; crossing's colour. Each crossing is the whole parts of its walk's
; accumulators. eax, ebx, ecx, edx, esi, edi destroyed; ebp preserved.
fill_span:
        FILL_SPAN
        ret
draw_small_face_x86_end:            ; the routine's symbol covers its helpers

section .note.GNU-stack noalloc noexec nowrite progbits  ; no executable stack wanted
