/* Lays KEYFEED.COM out as a flat image at offset 100h. */
OUTPUT_FORMAT("elf32-i386")
OUTPUT_ARCH(i386)
ENTRY(_start)
SECTIONS
{
    . = 0x100;
    .text : { *(.text.start) *(.text) *(.data) *(.bss) }
    /DISCARD/ : { *(.note*) *(.comment) }
}
