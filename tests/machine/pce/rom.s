; Shows tinvar's PC Engine files as a game does: the palette into the VCE from entry 0, the
; BAT at VRAM 0, the tiles at VRAM word TILE_WORD, one background in a 256 x 224 display.
; BAT_MWR (MWR's screen size bits: 32, 64 or 128 cells wide, 32 or 64 high), TILE_WORD,
; SCROLL_X and SCROLL_Y are given by the test.
.setcpu "huc6280"

TILES_BANK   = 1
MAP_BANK     = 9
PALETTE_BANK = 11

; With MPR0 on the I/O page: the VDC's data port at $0002 (low byte) and $0003 (high byte),
; which st1 and st2 write; st0 selects its register. ca65 takes "sta $0002" as zero page,
; which is RAM at $2002, so the VDC is written only by st0-st2 and tia.
VDC_DATA      = $0002
VCE_CONTROL   = $0400
VCE_ADDRESS   = $0402
VCE_DATA      = $0404
TIMER_CONTROL = $0C01
IRQ_DISABLE   = $1402

VDC_MAWR = $00
VDC_VWR  = $02
VDC_CR   = $05
VDC_BXR  = $07
VDC_BYR  = $08
VDC_MWR  = $09
VDC_HSR  = $0A
VDC_HDR  = $0B
VDC_VPR  = $0C
VDC_VDW  = $0D
VDC_VCR  = $0E

.macro vdc register, value
    st0 #register
    st1 #<(value)
    st2 #>(value)
.endmacro

; Copies `bytes` of the card from `bank` on to `port` and the port after it in turn (a word
; low byte first), 32 KiB at a time through MPR2-MPR5.
.macro copy bank, bytes, port
  .repeat (bytes + $7FFF) / $8000, i
    lda #bank + 4 * i
    tam #$04
    inc a
    tam #$08
    inc a
    tam #$10
    inc a
    tam #$20
    tia $4000, port, .min($8000, bytes - $8000 * i)
  .endrepeat
.endmacro

.segment "TILES"
tiles:
    .incbin "tiles.chr"
tiles_end:

.segment "MAP"
map:
    .incbin "tiles.map"
map_end:

.segment "PALETTE"
palette:
    .incbin "tiles.pal"
palette_end:

.segment "CODE"
reset:
    sei
    csh                     ; 7.16 MHz
    cld
    ldx #$FF
    txs
    lda #$FF
    tam #$01                ; MPR0: the I/O page at $0000
    lda #$F8
    tam #$02                ; MPR1: RAM at $2000
    lda #$07
    sta IRQ_DISABLE         ; no IRQ1, IRQ2 or timer interrupt
    stz TIMER_CONTROL

    vdc VDC_CR, $0000       ; nothing shown while loading
    vdc VDC_MWR, BAT_MWR
    ; 256 x 224: five-megahertz dots, 32 characters across, 224 lines
    stz VCE_CONTROL
    vdc VDC_HSR, $0202
    vdc VDC_HDR, $041F
    vdc VDC_VPR, $1702
    vdc VDC_VDW, $00DF
    vdc VDC_VCR, $000C
    vdc VDC_BXR, SCROLL_X
    vdc VDC_BYR, SCROLL_Y

    stz VCE_ADDRESS
    stz VCE_ADDRESS + 1
    copy PALETTE_BANK, palette_end - palette, VCE_DATA
    ; The overscan's colour, entry $100, is a colour of its own, by which the test finds the
    ; display in the frame: cyan (green 7, red 0, blue 7).
    lda #<$100
    sta VCE_ADDRESS
    lda #>$100
    sta VCE_ADDRESS + 1
    lda #<$01C7
    sta VCE_DATA
    lda #>$01C7
    sta VCE_DATA + 1

    vdc VDC_MAWR, $0000
    st0 #VDC_VWR
    copy MAP_BANK, map_end - map, VDC_DATA
    vdc VDC_MAWR, TILE_WORD
    st0 #VDC_VWR
    copy TILES_BANK, tiles_end - tiles, VDC_DATA

    vdc VDC_CR, $0080       ; the background on, sprites off, no interrupts
forever:
    bra forever

interrupt:
    rti

.segment "VECTORS"
    .word interrupt         ; IRQ2, $FFF6
    .word interrupt         ; IRQ1 (VDC)
    .word interrupt         ; timer
    .word interrupt         ; NMI
    .word reset             ; reset, $FFFE
