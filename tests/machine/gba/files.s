@ The files tinvar wrote, as the cartridge holds them: the assembler finds them in the
@ folder it runs in.
    .section .rodata
    .balign 4
    .global tiles, tiles_end, map, map_end, palette, palette_end
tiles:
    .incbin "tiles.chr"
tiles_end:
    .balign 4
map:
    .incbin "tiles.map"
map_end:
    .balign 4
palette:
    .incbin "tiles.pal"
palette_end:
