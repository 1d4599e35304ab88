; KEYFLUSH.COM: empties the BIOS keyboard buffer (a key that ended a program
; stays there for the shell, and would end the next one at once).
org 0x100
.next:
    mov ah, 0x01                ; a key waiting?
    int 0x16
    jz .empty
    xor ah, ah                  ; take it
    int 0x16
    jmp .next
.empty:
    mov ax, 0x4C00
    int 0x21
