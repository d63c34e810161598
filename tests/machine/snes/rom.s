; Shows tinvar's SNES files as a game does: the palette into CGRAM, the tiles at VRAM word 0,
; the map at word $4000 (past 1,024 tiles of 16 words), BG1 in mode 1, by DMA in forced
; blank. SCREEN_SIZE (BG1SC's size: 0 for 32 x 32 cells, 1 for 64 x 32, 2 for 32 x 64, 3 for
; 64 x 64), SCROLL_X and SCROLL_Y are given by the test.
.p816
.smart

MAP_WORD = $4000
MAP_BYTES_MAX = $2000

.segment "CODE"
reset:
    sei
    clc
    xce                     ; native mode
    rep #$38                ; 16-bit A, X and Y, binary arithmetic
    ldx #$1FFF
    txs
    lda #$0000
    tcd                     ; direct page at 0, so $21xx and $43xx are reached absolutely
    sep #$20
    lda #$80
    sta $2100               ; forced blank
    stz $4200               ; no NMI, IRQ or joypad reading
    ; Every PPU register from BGMODE to SETINI to 0: no mosaic, windows, colour maths or
    ; other layers; the write-twice registers take 0 twice.
    ldx #$2105
clear:
    stz a:$0000,x
    stz a:$0000,x
    inx
    cpx #$2134
    bne clear

    ; the map's screens cleared from a fixed zero word, then the files
    lda #$80
    sta $2115               ; VRAM address steps after the high byte
    ldx #MAP_WORD
    stx $2116
    lda #$09                ; two registers, fixed source
    ldx #.loword(zero)
    ldy #MAP_BYTES_MAX
    jsr vram_dma

    ldx #0
    stx $2116
    lda #$01                ; two registers ($2118/$2119)
    ldx #.loword(tiles)
    ldy #(tiles_end - tiles)
    jsr vram_dma_from_tiles

    ldx #MAP_WORD
    stx $2116
    lda #$01
    ldx #.loword(map)
    ldy #(map_end - map)
    jsr vram_dma_from_map

    stz $2121               ; CGRAM from entry 0
    stz $4300               ; one register, twice per entry
    lda #$22
    sta $4301
    ldx #.loword(palette)
    stx $4302
    lda #.bankbyte(palette)
    sta $4304
    ldx #(palette_end - palette)
    stx $4305
    lda #$01
    sta $420B

    lda #$01
    sta $2105               ; BG mode 1: BG1 of 16 colours
    lda #((MAP_WORD >> 10) << 2) | SCREEN_SIZE
    sta $2107               ; BG1SC
    stz $210B               ; BG1's tiles at word 0
    lda #<SCROLL_X
    sta $210D
    lda #>SCROLL_X
    sta $210D
    ; The first line shown is line 1, so the picture's top row needs a scroll one less.
    lda #<((SCROLL_Y - 1) & $3FF)
    sta $210E
    lda #>((SCROLL_Y - 1) & $3FF)
    sta $210E
    lda #$01
    sta $212C               ; BG1 on the main screen
    lda #$0F
    sta $2100               ; display on, full brightness
forever:
    bra forever

; DMA channel 0 to VRAM: A the mode, X the source within its bank, Y the byte count.
vram_dma_from_tiles:
    pha
    lda #.bankbyte(tiles)
    bra vram_dma_bank
vram_dma_from_map:
    pha
    lda #.bankbyte(map)
    bra vram_dma_bank
vram_dma:
    pha
    lda #.bankbyte(zero)
vram_dma_bank:
    sta $4304
    pla
    sta $4300
    lda #$18
    sta $4301
    stx $4302
    sty $4305
    lda #$01
    sta $420B
    rts

zero:
    .word 0

.segment "HEADER"
    .byte "TINVAR TILES         "   ; title, 21 bytes
    .byte $20                       ; LoROM
    .byte $00                       ; ROM only
    .byte $07                       ; 128 KiB
    .byte $00                       ; no RAM
    .byte $01                       ; country
    .byte $00                       ; developer
    .byte $00                       ; version
    .word $FFFF, $0000              ; checksum complement and checksum, set after linking

.segment "VECTORS"
    .word 0, 0, 0, 0, 0, .loword(halt), 0, .loword(halt)  ; native, from $FFE0
    .word 0, 0, 0, 0, 0, .loword(halt), .loword(reset), .loword(halt)  ; emulation, RESET at $FFFC

.segment "CODE"
halt:
    rti

.segment "TILES"
tiles:
    .incbin "tiles.chr"
tiles_end:

.segment "MAP"
map:
    .incbin "tiles.map"
map_end:
palette:
    .incbin "tiles.pal"
palette_end:
