@ The cartridge's start: the branch the machine takes at 0x08000000, the header after it
@ (its logo left zero: the emulator skips the BIOS that would check it; the fixed byte and
@ the complement are set by the test once the ROM is linked), then the stack and main.
    .section .start, "ax"
    .arm
    .global _start
_start:
    b       reset
    .space  156                 @ the logo
    .ascii  "TINVARTILES "      @ title, 12 bytes
    .ascii  "TTLE"              @ game code
    .ascii  "00"                @ maker code
    .byte   0x96                @ the fixed value
    .byte   0                   @ main unit code
    .byte   0                   @ device type
    .space  7
    .byte   0                   @ software version
    .byte   0                   @ complement check, set after linking
    .space  2
reset:
    mov     r0, #0x12           @ IRQ mode's stack
    msr     cpsr_c, r0
    ldr     sp, =0x03007fa0
    mov     r0, #0x1f           @ then the system mode's, where main runs
    msr     cpsr_c, r0
    ldr     sp, =0x03007f00
    bl      main
hang:
    b       hang
    .pool
