/* Start-up of PCPAD.COM and the two interrupt hooks, in real-mode assembly.
 *
 * DOS enters a .COM at PSP:0100h with CS = DS = ES = SS = PSP. The program keeps that one
 * segment for code, data and stack (the tiny model); g++ -m16 code needs a 386, a full 32-bit
 * ESP below 64 KiB, DF = 0 and 32-bit near calls (calll/retl). */
    .code16

    .section .text.start,"ax",@progbits
    .globl  _start
_start:
    /* Before the first 32-bit instruction: FLAGS bits 12..15 stay set on an 8086 and stay
       clear on a 286 in real mode; only a 386 or later lets a program change them. */
    pushfw
    popw    %ax
    andw    $0x0FFF, %ax
    pushw   %ax
    popfw
    pushfw
    popw    %ax
    andw    $0xF000, %ax
    cmpw    $0xF000, %ax
    je      .Lno386
    orw     $0xF000, %ax
    pushw   %ax
    popfw
    pushfw
    popw    %ax
    testw   $0xF000, %ax
    jz      .Lno386

    /* DOS gave the program the largest free block; the image, its data and its stack must lie
       inside it (PSP:0002h holds the first paragraph beyond the block). */
    movw    %cs, %ax
    movw    %cs:2, %bx
    subw    %ax, %bx
    cmpw    $__program_paragraphs, %bx
    jb      .Lno_memory

    cli
    movw    %ax, %ds
    movw    %ax, %es
    movw    %ax, %ss
    movl    $__stack_top, %esp
    sti
    xorl    %ebp, %ebp
    cld

    /* The zero-initialised data is not in the file. */
    movw    $__bss_start, %di
    movw    $__bss_end, %cx
    subw    %di, %cx
    xorb    %al, %al
    rep stosb

    /* Constructors of static objects, if the compiler needed any. */
    movw    $__init_array_start, %si
1:  cmpw    $__init_array_end, %si
    jae     2f
    calll   *(%si)
    addw    $4, %si
    jmp     1b
2:  calll   pcpadMain
    movw    $0x4C00, %ax            /* pcpadMain never returns; this is only a safety net */
    int     $0x21

.Lno386:
    movw    $.Lneed386, %dx
    jmp     .Lrefuse
.Lno_memory:
    movw    $.Lneed_memory, %dx
.Lrefuse:
    pushw   %cs
    popw    %ds
    movb    $0x09, %ah
    int     $0x21
    movw    $0x4C01, %ax
    int     $0x21

.Lneed386:
    .ascii  "PCPAD needs an 80386 or later.\r\n$"
.Lneed_memory:
    .ascii  "Not enough memory$"

/* ---- Hooks ------------------------------------------------------------------------------
   They run with whatever DS the interrupted code had, so every access goes through CS. */
    .text
    .globl  pcpadBreakHook
    .globl  pcpadCriticalErrorHook

/* INT 23h (Ctrl-C, Ctrl-Break): ask for a full redraw and let DOS carry on with the call. */
pcpadBreakHook:
    movb    $1, %cs:pcpadHookRedraw
    iret

/* INT 24h (critical error): ask for a full redraw, put the hardware cursor at the top-left
   corner so that the system's question shows there, and hand on to the handler found at
   start-up with every register and flag as they came in. */
pcpadCriticalErrorHook:
    pushfw
    pushw   %ds
    pushw   %es
    pushal
    movb    $1, %cs:pcpadHookRedraw
    movb    $0x02, %ah
    xorb    %bh, %bh
    xorw    %dx, %dx
    int     $0x10
    popal
    popw    %es
    popw    %ds
    popfw
    ljmpw   *%cs:pcpadChainedCriticalError

    .data
    .globl  pcpadHookRedraw
    .globl  pcpadChainedCriticalError
    .balign 4
pcpadChainedCriticalError:
    .long   0                       /* offset, then segment */
pcpadHookRedraw:
    .byte   0

    .section .note.GNU-stack,"",@progbits
