| A Mega Drive ROM that loads tinvar's tiles.chr, tiles.map and tiles.pal as a game does and
| shows them on plane A (Mega Drive Development Wiki and Plutiedev: "VDP registers", "VDP
| ports", "Planes", "Patterns", "CRAM", "TMSS"). Assembled in the case's folder, where case.s
| sets PLANE_SIZE (register 0x10), HSCROLL and VSCROLL and the files are; the test fills in the
| header's checksum.

	.include "case.s"

	.set VDP_DATA, 0xC00000
	.set VDP_CONTROL, 0xC00004
	.set PLANE, 0xC000          | plane A's map, and plane B's: past 1,536 tiles
	.set SPRITES, 0xF000
	.set HSCROLL_TABLE, 0xFC00

| A VDP write command for VRAM (code 1) at an address.
	.macro vram_write address
	move.l #0x40000000 + (((\address) & 0x3FFF) << 16) + ((\address) >> 14), (%a1)
	.endm

	.global start
	.text
	.long 0x00FFFE00            | the stack, at the top of work RAM
	.long start
	.rept 62
	.long no_interrupt
	.endr

	.org 0x100
	.ascii "SEGA MEGA DRIVE "
	.ascii "(C)TINV 2024.JAN"
	.ascii "TINVAR TILES                                    "
	.ascii "TINVAR TILES                                    "
	.ascii "GM 00000000-00"
	.word 0                     | 0x18E: the checksum, filled in after linking
	.ascii "J               "
	.long 0, rom_end - 1
	.long 0x00FF0000, 0x00FFFFFF
	.ascii "            "       | no extra memory
	.ascii "            "       | no modem
	.ascii "                                        "
	.ascii "JUE             "

	.org 0x200
start:
	move.w #0x2700, %sr         | no interrupts
	| TMSS: a console whose version register says it has one stops its VDP until the
	| cartridge writes "SEGA" here.
	move.b 0xA10001, %d0
	andi.b #0x0F, %d0
	beq.s 1f
	move.l #0x53454741, 0xA14000
1:
	lea VDP_DATA, %a0
	lea VDP_CONTROL, %a1
	tst.w (%a1)                 | a read ends any half-written command
	lea registers, %a2
	moveq #(registers_end - registers) / 2 - 1, %d0
1:	move.w (%a2)+, (%a1)
	dbra %d0, 1b

	| All of VRAM cleared: what no file names is blank, and the sprite table ends at its
	| first entry (link 0).
	vram_write 0
	move.w #0x8000 - 1, %d0
1:	move.w #0, (%a0)
	dbra %d0, 1b

	| CRAM from 0, the palette's words as they are.
	move.l #0xC0000000, (%a1)
	lea palette, %a2
	move.w #(palette_end - palette) / 2 - 1, %d0
1:	move.w (%a2)+, (%a0)
	dbra %d0, 1b

	vram_write 0
	lea tiles, %a2
	move.w #(tiles_end - tiles) / 2 - 1, %d0
1:	move.w (%a2)+, (%a0)
	dbra %d0, 1b

	vram_write PLANE
	lea map, %a2
	move.w #(map_end - map) / 2 - 1, %d0
1:	move.w (%a2)+, (%a0)
	dbra %d0, 1b

	| One sprite, off the screen (Y 0 is 128 lines above it), with link 0: the list ends.
	vram_write SPRITES
	move.l #0, (%a0)
	move.l #0, (%a0)

	| Whole-screen scroll: plane A's and plane B's horizontal scroll, then their vertical.
	vram_write HSCROLL_TABLE
	move.w #HSCROLL, (%a0)
	move.w #HSCROLL, (%a0)
	move.l #0x40000010, (%a1)   | VSRAM from 0
	move.w #VSCROLL, (%a0)
	move.w #VSCROLL, (%a0)

	move.w #0x8144, (%a1)       | display on, mode 5, 28 cells tall
idle:
	bra.s idle

no_interrupt:
	rte

| Mode 5 with the display off while VRAM is written; plane A and plane B both at PLANE (B
| shows where A is transparent only, which is colour 0, which tinvar leaves to the
| backdrop); the window off; sprites at SPRITES; the backdrop colour 0; whole-screen scroll;
| 40 cells wide; the scroll table at HSCROLL_TABLE; word steps; the plane's size.
registers:
	.word 0x8004, 0x8104, 0x8200 + (PLANE >> 10), 0x8300, 0x8400 + (PLANE >> 13)
	.word 0x8500 + (SPRITES >> 9), 0x8600, 0x8700, 0x8AFF, 0x8B00, 0x8C81
	.word 0x8D00 + (HSCROLL_TABLE >> 10), 0x8E00, 0x8F02, 0x9000 + PLANE_SIZE, 0x9100, 0x9200
registers_end:

tiles:	.incbin "tiles.chr"
tiles_end:
map:	.incbin "tiles.map"
map_end:
palette:
	.incbin "tiles.pal"
palette_end:
	.balign 2
