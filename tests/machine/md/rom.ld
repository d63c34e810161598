/* The Mega Drive's cartridge from address 0: the vector table, the header at 0x100, the code
   and the files after it, all in one section. */
OUTPUT_ARCH(m68k)
ENTRY(start)
SECTIONS
{
  . = 0;
  .text : { *(.text) }
  rom_end = .;
  /DISCARD/ : { *(.note*) *(.comment) *(.data) *(.bss) }
}
