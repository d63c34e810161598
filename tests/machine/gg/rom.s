; A Game Gear ROM (32 KiB, no mapper) that loads tinvar's tiles.chr, tiles.map and tiles.pal as
; a game does and shows them as the background (SMS Power!: "VDP", "ROM header", "Game Gear
; VDP": CRAM). Assembled in the case's folder, where case.s sets HSCROLL and VSCROLL and the
; files are; the test fills in the header's checksum.

	.include "case.s"

VDP_DATA = 0xBE
VDP_CONTROL = 0xBF

	.area ROM (ABS)

	.org 0x0000
	di
	im 1
	ld sp, #0xDFF0
	jp main

	.org 0x0038                     ; the frame interrupt, left disabled
	ei
	reti

	.org 0x0066                     ; NMI, which the Game Gear never raises
	retn

	.org 0x0100
tiles:	.incbin "tiles.chr"
tiles_end:
map:	.incbin "tiles.map"
map_end:
palette:
	.incbin "tiles.pal"
palette_end:

; Mode 4, display off while video memory is written; name table 0x3800, sprite table
; 0x3F00, sprite tiles from 0, no backdrop column, scroll, line counter off.
registers:
	.db 0x06, 0x80, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF, 0x00, HSCROLL, VSCROLL, 0xFF
registers_end:

main:
	ld hl, #registers
	ld b, #registers_end - registers
	ld c, #0x80
set_register:
	ld a, (hl)
	out (VDP_CONTROL), a
	ld a, c
	out (VDP_CONTROL), a
	inc hl
	inc c
	djnz set_register

	; Video memory cleared, so that what no file names is tile 0 and blank.
	ld de, #0x4000                  ; a write from address 0
	call address
	ld bc, #0x4000
clear:
	xor a
	out (VDP_DATA), a
	dec bc
	ld a, b
	or c
	jr nz, clear

	; CRAM from 0: 12-bit words, low byte first; the even byte is latched and both go in
	; with the odd one.
	ld de, #0xC000
	call address
	ld hl, #palette
	ld bc, #palette_end - palette
	call copy

	ld de, #0x4000
	call address
	ld hl, #tiles
	ld bc, #tiles_end - tiles
	call copy

	ld de, #0x4000 + 0x3800
	call address
	ld hl, #map
	ld bc, #map_end - map
	call copy

	; No sprites: a Y of 0xD0 ends the table at its first entry.
	ld de, #0x4000 + 0x3F00
	call address
	ld a, #0xD0
	out (VDP_DATA), a

	; Display on.
	ld a, #0xC0
	out (VDP_CONTROL), a
	ld a, #0x81
	out (VDP_CONTROL), a
idle:
	jr idle

; Sets the VDP's address and code from de (code in the top two bits).
address:
	ld a, e
	out (VDP_CONTROL), a
	ld a, d
	out (VDP_CONTROL), a
	ret

; Writes bc (at least 1) bytes from hl to the VDP's data port.
copy:
	ld a, (hl)
	out (VDP_DATA), a
	inc hl
	dec bc
	ld a, b
	or c
	jr nz, copy
	ret

	.org 0x7FF0
	.ascii "TMR SEGA"
	.db 0, 0
	.dw 0                           ; the checksum, filled in after linking
	.db 0, 0, 0                     ; product code and version
	.db 0x7C                        ; Game Gear, international; the sum covers 32 KiB
