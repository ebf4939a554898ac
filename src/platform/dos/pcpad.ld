/* Lays PCPAD.COM out in one 64 KiB segment: code, constants and data as DOS loads them at
   offset 100h, then the zero-initialised data and the stack, which take no room in the file.
   The build fails when they do not fit. */
OUTPUT_FORMAT("elf32-i386")
OUTPUT_ARCH(i386)
ENTRY(_start)

/* The deepest call chain of the editor takes about 700 bytes (saving a file: the two derived
   names are locals; g++ -fstack-usage gives the frames); BIOS calls and hardware interrupts
   push on the same stack. 2 KiB leaves room for both. */
STACK_SIZE = 0x800;

SECTIONS
{
    . = 0x100;
    .text : {
        KEEP(*(.text.start))
        *(.text.unlikely .text.unlikely.*)
        *(.text.startup .text.startup.*)
        *(.text .text.*)
    }
    .rodata : { *(.rodata .rodata.*) *(.data.rel.ro .data.rel.ro.*) }
    .init_array : {
        __init_array_start = .;
        KEEP(*(SORT(.init_array.*)))
        KEEP(*(.init_array .ctors))
        __init_array_end = .;
    }
    .data : { *(.data .data.*) }
    /* Tables for position-independent code and dynamic linking; they must stay empty. */
    .got : { *(.got) *(.got.plt) *(.igot.plt) *(.iplt) *(.plt) }
    ASSERT(SIZEOF(.got) == 0, "PCPAD.COM: position-dependent code only")
    __image_end = .;
    .bss (NOLOAD) : {
        __bss_start = .;
        *(.bss .bss.*)
        *(COMMON)
        __bss_end = .;
    }
    . = ALIGN(16);
    __stack_bottom = .;
    . = . + STACK_SIZE;
    __stack_top = .;
    /* The memory block the program keeps, counted in paragraphs from the PSP. */
    __program_paragraphs = (__stack_top + 15) / 16;
    /* ESP must stay below 64 KiB: a push that wrapped SP would leave the upper half of ESP,
       through which the compiled code addresses its locals, pointing outside the segment. */
    ASSERT(__stack_top <= 0xFFF0, "PCPAD.COM: code + data + stack exceed one 64 KiB segment")

    /DISCARD/ : { *(.eh_frame*) *(.comment) *(.note*) *(.gnu*) *(.rel*) *(.debug*) }
}
