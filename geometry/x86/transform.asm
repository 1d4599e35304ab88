; SPDX-License-Identifier: MIT
; The transform's two loops on the x87 (geometry/transform_x86.h): the same
; bits as turn_vertices and update_faces in geometry/transform.cpp, their
; reference. Every operation is the C++'s, with the same operands in the
; same order, at the x87's 53-bit precision; the intermediate values stay on
; the x87's stack, as the compiled C++ keeps them, and each is rounded to a
; float only where the C++ stores one.

%include "mesh_layout.inc"
%include "geometry_layout.inc"

global turn_vertices_x86:function (turn_vertices_x86.end - turn_vertices_x86)
global update_faces_x86:function (update_faces_x86.end - update_faces_x86)

section .text.turn_vertices_x86 progbits alloc exec nowrite align=16

; ROTATE_ROW row, destination: row `row` of the rotation at ebx times
; (x, y, z) = (st2, st1, st0), the products summed left to right, stored as
; a float at `destination`. The x87's stack is left as it was.
%macro ROTATE_ROW 2
        fld dword [ebx + %1 * ROTATION_ROW_BYTES]
        fmul st0, st3                   ; m[row][0] * x
        fld dword [ebx + %1 * ROTATION_ROW_BYTES + 4]
        fmul st0, st3                   ; m[row][1] * y
        faddp st1, st0
        fld dword [ebx + %1 * ROTATION_ROW_BYTES + 8]
        fmul st0, st2                   ; m[row][2] * z
        faddp st1, st0
        fstp dword %2
%endmacro

; TURN_VECTOR x, y, z: the vertex at esi's fields x, y, z loaded as (st2,
; st1, st0) and replaced in the vertex by the rotation's rows times them.
; The three stay on the x87's stack.
%macro TURN_VECTOR 3
        fld dword [esi + Vertex.%1]
        fld dword [esi + Vertex.%2]
        fld dword [esi + Vertex.%3]
        ROTATE_ROW 0, [esi + Vertex.%1]
        ROTATE_ROW 1, [esi + Vertex.%2]
        ROTATE_ROW 2, [esi + Vertex.%3]
%endmacro

; ARGUMENTS_OR_DONE offset: a routine's four cdecl arguments, the first at
; [esp + offset], into esi, ecx, ebx and edi; to .done unless the second,
; a count, is above 0.
%macro ARGUMENTS_OR_DONE 1
        mov esi, [esp + %1]
        mov ecx, [esp + %1 + 4]
        mov ebx, [esp + %1 + 8]
        mov edi, [esp + %1 + 12]
        test ecx, ecx
        jle .done
%endmacro

; void turn_vertices_x86(mesh::Vertex* vertices, int32_t count,
;                        const float* rotation, const TransformConstants* constants)
; Turns the position and normal of vertices[0 ... count) by the rotation
; (3 x 3 floats, row-major) and projects each from its position before the
; turn: sx = float(x * r * scale + centre_x), sy = float(y * r * scale *
; aspect + centre_y) with r = 1 / float(z + distance), or both the quiet NaN
; when float(z + distance) is not above 0.
; cdecl: reads the four arguments on the stack; eax, ecx, edx destroyed;
; ebx, esi, edi, ebp preserved; the x87's stack empty on entry and exit
; (uses four of its registers). Conditions: the x87's precision control at
; 53 bits, rounding to nearest, exceptions masked (pc/x87_control.h).
turn_vertices_x86:
        push ebx
        push esi
        push edi
        sub esp, 4                      ; float(z + distance)
        ARGUMENTS_OR_DONE 20           ; esi = vertices, ecx = count, ebx = rotation, edi = constants
.vertex:
        TURN_VECTOR x, y, z             ; z y x: the position before the turn
        fadd qword [edi + TransformConstants.distance]
        fstp dword [esp]
        fld dword [esp]                 ; d y x, d = float(z + distance)
        ftst
        fnstsw ax
        sahf
        jbe .behind                     ; d <= 0, or a NaN
        fld1
        fdivrp st1, st0                 ; r y x, r = 1 / d
        fld st2
        fmul st0, st1                   ; x * r
        fmul qword [edi + TransformConstants.scale]
        fadd qword [edi + TransformConstants.centre_x]
        fstp dword [esi + Vertex.sx]
        fld st1
        fmul st0, st1                   ; y * r
        fmul qword [edi + TransformConstants.scale]
        fmul qword [edi + TransformConstants.aspect]
        fadd qword [edi + TransformConstants.centre_y]
        fstp dword [esi + Vertex.sy]
        fstp st0                        ; y x
        jmp .normal
.behind:
        fstp st0                        ; y x
        mov dword [esi + Vertex.sx], QUIET_NAN_BITS
        mov dword [esi + Vertex.sy], QUIET_NAN_BITS
.normal:
        fstp st0
        fstp st0
        TURN_VECTOR nx, ny, nz
        fstp st0
        fstp st0
        fstp st0
        add esi, Vertex_size
        dec ecx
        jnz .vertex
.done:
        add esp, 4
        pop edi
        pop esi
        pop ebx
        ret
.end:

section .text.update_faces_x86 progbits alloc exec nowrite align=16

; void update_faces_x86(mesh::Face* faces, int32_t count,
;                       const mesh::Vertex* vertices, const TransformConstants* constants)
; For faces[0 ... count), with u = A - B and w = C - B of its corners'
; positions: nz = float(ux * wy - uy * wx), depth = float((A.z + B.z + C.z)
; * third). cdecl: reads the four arguments on the stack; eax, ecx, edx
; destroyed; ebx, esi, edi, ebp preserved; the x87's stack empty on entry
; and exit (uses four of its registers). Conditions: every face's indices
; name vertices of the array; the x87 as for turn_vertices_x86.
update_faces_x86:
        push ebx
        push esi
        push edi
        push ebp
        ARGUMENTS_OR_DONE 20           ; esi = faces, ecx = count, ebx = vertices, edi = constants
        fld qword [edi + TransformConstants.third]
.face:
        mov eax, [esi + Face.a]
        shl eax, VERTEX_SHIFT           ; A at ebx + eax
        mov edx, [esi + Face.b]
        shl edx, VERTEX_SHIFT           ; B at ebx + edx
        mov ebp, [esi + Face.c]
        shl ebp, VERTEX_SHIFT           ; C at ebx + ebp
        fld dword [ebx + eax + Vertex.x]
        fsub dword [ebx + edx + Vertex.x] ; ux
        fld dword [ebx + ebp + Vertex.y]
        fsub dword [ebx + edx + Vertex.y] ; wy
        fmulp st1, st0                  ; ux * wy
        fld dword [ebx + eax + Vertex.y]
        fsub dword [ebx + edx + Vertex.y] ; uy
        fld dword [ebx + ebp + Vertex.x]
        fsub dword [ebx + edx + Vertex.x] ; wx
        fmulp st1, st0                  ; uy * wx
        fsubp st1, st0                  ; ux * wy - uy * wx
        fstp dword [esi + Face.nz]
        fld dword [ebx + eax + Vertex.z]
        fadd dword [ebx + edx + Vertex.z]
        fadd dword [ebx + ebp + Vertex.z]
        fmul st0, st1                   ; (A.z + B.z + C.z) * third
        fstp dword [esi + Face.depth]
        add esi, Face_size
        dec ecx
        jnz .face
        fstp st0
.done:
        pop ebp
        pop edi
        pop esi
        pop ebx
        ret
.end:

section .note.GNU-stack noalloc noexec nowrite progbits  ; no executable stack wanted
