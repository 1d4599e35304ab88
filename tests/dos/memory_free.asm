; MEMFREE.COM: prints what DOS and the XMS driver have free, as
; "conventional XXXX paragraphs, XMS XXXX KB in XXXX KB blocks" (hex), or
; "XMS none" without a driver.
org 0x100
    mov ah, 0x4A                ; keep 64 KB of the memory a .COM is given
    mov bx, 0x1000
    int 0x21
    mov ah, 0x48                ; the largest free block: the request fails
    mov bx, 0xFFFF
    int 0x21
    mov dx, msg_conventional
    call text
    mov ax, bx
    call hex
    mov dx, msg_xms
    call text
    mov ax, 0x4300
    int 0x2F
    cmp al, 0x80
    jne .no_xms
    mov ax, 0x4310
    int 0x2F
    mov [xms], bx
    mov [xms + 2], es
    mov ah, 0x08                ; AX = the largest block, DX = all free, in KB
    xor bl, bl
    call far [xms]
    push ax
    mov ax, dx
    call hex
    mov dx, msg_blocks
    call text
    pop ax
    call hex
    mov dx, msg_kb
    call text
    jmp .end
.no_xms:
    mov dx, msg_none
    call text
.end:
    mov ax, 0x4C00
    int 0x21

text:
    mov ah, 0x09
    int 0x21
    ret

; Prints AX as four hex digits.
hex:
    mov cx, 4
.digit:
    rol ax, 4
    push ax
    and al, 0x0F
    add al, '0'
    cmp al, '9'
    jbe .put
    add al, 'A' - '9' - 1
.put:
    mov dl, al
    mov ah, 0x02
    int 0x21
    pop ax
    loop .digit
    ret

xms dd 0
msg_conventional db 'conventional $'
msg_xms db ' paragraphs, XMS $'
msg_blocks db ' KB in $'
msg_kb db ' KB blocks', 13, 10, '$'
msg_none db 'none', 13, 10, '$'
