; A Game Boy Color ROM (32 KiB, no MBC) that loads tinvar's tiles.chr, tiles.map, tiles.atr
; and tiles.pal as a game does and shows them as the background (Pan Docs: "The Cartridge
; Header", "VRAM Tile Data", "VRAM Tile Maps", "BG Map Attributes", "LCD Color Palettes").
; Assembled in the case's folder, where case.s sets SCROLL_X and SCROLL_Y and the files are;
; the test fills in the header checksum.

	.include "case.s"

LCDC = 0x40
SCY = 0x42
SCX = 0x43
LY = 0x44
VBK = 0x4F
BCPS = 0x68
BCPD = 0x69
IF = 0x0F
IE = 0xFF

	.area ROM (ABS)

	.org 0x100
	nop
	jp main
	; The boot logo, which the boot ROM and the emulators check.
	.db 0xCE, 0xED, 0x66, 0x66, 0xCC, 0x0D, 0x00, 0x0B, 0x03, 0x73, 0x00, 0x83
	.db 0x00, 0x0C, 0x00, 0x0D, 0x00, 0x08, 0x11, 0x1F, 0x88, 0x89, 0x00, 0x0E
	.db 0xDC, 0xCC, 0x6E, 0xE6, 0xDD, 0xDD, 0xD9, 0x99, 0xBB, 0xBB, 0x67, 0x63
	.db 0x6E, 0x0E, 0xEC, 0xCC, 0xDD, 0xDC, 0x99, 0x9F, 0xBB, 0xB9, 0x33, 0x3E
	.ascii "TINVAR TILES"           ; title, 0x134-0x13F
	.db 0, 0, 0                     ; to 0x142
	.db 0xC0                        ; 0x143: Game Boy Color only
	.db 0x30, 0x30                  ; new licensee "00"
	.db 0                           ; no Super Game Boy functions
	.db 0                           ; cartridge type: ROM only
	.db 0                           ; ROM size: 32 KiB
	.db 0                           ; no RAM
	.db 1                           ; destination: not Japan
	.db 0x33                        ; old licensee: see the new one
	.db 0                           ; version
	.db 0                           ; 0x14D: header checksum, filled in after linking
	.dw 0                           ; global checksum, which nothing checks

	.org 0x150
tiles:	.incbin "tiles.chr"
tiles_end:
map:	.incbin "tiles.map"
map_end:
attributes:
	.incbin "tiles.atr"
attributes_end:
palette:
	.incbin "tiles.pal"
palette_end:

; With LCDC bit 4 set, a bank's tiles 0-255 sit at 0x8000-0x8FFF; tiles past 255 are
; the same numbers in VRAM bank 1.
TILES_LEN = tiles_end - tiles
	.ifgt TILES_LEN - 4096
TILES0_LEN = 4096
	.else
TILES0_LEN = TILES_LEN
	.endif
TILES1_LEN = TILES_LEN - TILES0_LEN

main:
	di
	ld sp, #0xFFFE
	xor a
	ldh (IE), a
	; VRAM is free only with the LCD off, and the LCD may be turned off only in VBlank.
wait_vblank:
	ldh a, (LY)
	cp #144
	jr c, wait_vblank
	xor a
	ldh (LCDC), a

	; The background palettes, 64 bytes from index 0, BCPS incrementing after each write.
	ld a, #0x80
	ldh (BCPS), a
	ld hl, #palette
	ld b, #palette_end - palette
next_colour:
	ld a, (hl+)
	ldh (BCPD), a
	dec b
	jr nz, next_colour

	xor a
	ldh (VBK), a
	ld hl, #tiles
	ld de, #0x8000
	ld bc, #TILES0_LEN
	call copy
	ld hl, #map
	ld de, #0x9800
	ld bc, #map_end - map
	call copy

	ld a, #1
	ldh (VBK), a
	.ifgt TILES1_LEN
	ld hl, #tiles + TILES0_LEN
	ld de, #0x8000
	ld bc, #TILES1_LEN
	call copy
	.endif
	ld hl, #attributes
	ld de, #0x9800
	ld bc, #attributes_end - attributes
	call copy
	xor a
	ldh (VBK), a

	ld a, #SCROLL_X
	ldh (SCX), a
	ld a, #SCROLL_Y
	ldh (SCY), a
	; LCD on, tiles at 0x8000, map at 0x9800, background on.
	ld a, #0x91
	ldh (LCDC), a

	; Wake at each VBlank and sleep again: the picture stays as it is.
	ld a, #1
	ldh (IE), a
idle:
	xor a
	ldh (IF), a
	halt
	nop
	jr idle

; Copies bc (at least 1) bytes from hl to de.
copy:
	ld a, (hl+)
	ld (de), a
	inc de
	dec bc
	ld a, b
	or c
	jr nz, copy
	ret
