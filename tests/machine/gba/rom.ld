/* The whole program runs from the cartridge. It keeps no variables, so nothing is copied
   to RAM, and the link fails if it ever has some. */
ENTRY(_start)
MEMORY {
  rom (rx) : ORIGIN = 0x08000000, LENGTH = 32M
}
SECTIONS {
  .text : {
    KEEP(*(.start))
    *(.text .text.*)
    *(.rodata .rodata.*)
    . = ALIGN(4);
  } > rom
  .data : { *(.data .data.* .bss .bss.* COMMON) } > rom
  ASSERT(SIZEOF(.data) == 0, "the ROM's program keeps no variables")
  /DISCARD/ : { *(.ARM.exidx* .ARM.attributes .comment) }
}
