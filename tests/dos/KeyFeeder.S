/* KEYFEED.COM: a resident test helper that types keys into a DOS program from a file, records
 * its screen when it ends, and stands in for the printer.
 *
 * Usage: KEYFEED FILE
 * FILE holds 16-bit little-endian words, each what INT 16h AH=10h returns (scan << 8 | character),
 * or one of these:
 *   FFFFh  a pause: key-waiting tests (AH=01h/11h) answer "no key" until a read passes it
 *   FFFEh  Ctrl-Break: runs INT 23h, as DOS would on its next check, then goes on
 *   FFFDh  a critical error: raises INT 24h with known registers and flags, as DOS would
 * INT 16h AH=00h/10h take the next key, AH=01h/11h report it without taking it; the plain
 * functions (00h/01h) give the gray keys with character 00h instead of E0h, as a BIOS does.
 * When the keys have run out a key-waiting test answers "no key" and a read ends the program
 * with exit code EEh, so a run can never hang waiting for input.
 * When the first program ends (INT 21h AH=4Ch) the text screen is written to SCREEN.DMP first:
 * "PCSD", columns, rows, cursor column, cursor row, the program's exit code and a zero (one
 * byte each), then the character and attribute bytes of every cell of the visible page, row
 * after row.
 * INT 17h is a printer that is always ready (status 90h): each byte printed is appended to
 * PRINTER.OUT.
 * The feeder also installs the critical-error handler that a program finds at start-up: it
 * records what reaches it (every register, the flags, SP, and where the hardware cursor stands)
 * and answers "fail". When it has run, CRIT.DMP is written next to SCREEN.DMP: "PC24", then the
 * words AX BX CX DX SI DI BP DS ES FLAGS SP as they reached it, the SP from which the feeder
 * raised INT 24h, and the cursor (column, row). */
    .code16
    .section .text.start,"ax",@progbits
    .globl  _start
_start:
    jmp     install

    .set    PAUSE, 0xFFFF
    .set    BREAK, 0xFFFE
    .set    CRITICAL, 0xFFFD

old16:      .long 0
old21:      .long 0
next:       .word 0                 /* offset of the next word */
last:       .word 0                 /* offset after the last word */
ended:      .byte 0                 /* a program has ended and its screen is recorded */
screenName: .asciz "SCREEN.DMP"
printName:  .asciz "PRINTER.OUT"
printed:    .byte 0
header:     .ascii "PCSD"
hColumns:   .byte 0
hRows:      .byte 0
hColumn:    .byte 0
hRow:       .byte 0
hExitCode:  .byte 0
            .byte 0
videoSeg:   .word 0
videoOff:   .word 0
critName:   .asciz "CRIT.DMP"
critFired:  .byte 0
critRecord: .ascii "PC24"
rAx:        .word 0
rBx:        .word 0
rCx:        .word 0
rDx:        .word 0
rSi:        .word 0
rDi:        .word 0
rBp:        .word 0
rDs:        .word 0
rEs:        .word 0
rFlags:     .word 0
rSp:        .word 0
spRaised:   .word 0
rCursor:    .word 0
critEnd:

/* ---- INT 16h ------------------------------------------------------------------------- */
int16:
    cmpb    $0x00, %ah
    je      read
    cmpb    $0x10, %ah
    je      read
    cmpb    $0x01, %ah
    je      poll
    cmpb    $0x11, %ah
    je      poll
    ljmp    *%cs:old16

/* AX = the next word, CF set when none is left; takes nothing. */
peekWord:
    pushw   %bx
    movw    %cs:next, %bx
    cmpw    %cs:last, %bx
    jae     1f
    movw    %cs:(%bx), %ax
    popw    %bx
    clc
    ret
1:  popw    %bx
    stc
    ret

/* For the plain functions (BL bit 4 clear), a gray key's E0h becomes 00h. */
plainCodes:
    testb   $0x10, %bl
    jnz     1f
    cmpb    $0xE0, %al
    jne     1f
    testb   %ah, %ah
    jz      1f
    xorb    %al, %al
1:  ret

read:
    pushw   %bx
    movb    %ah, %bl
1:  call    peekWord
    jc      ranOut
    addw    $2, %cs:next
    cmpw    $PAUSE, %ax
    je      1b
    cmpw    $BREAK, %ax
    jne     2f
    int     $0x23
    jmp     1b
2:  cmpw    $CRITICAL, %ax
    jne     3f
    call    raiseCritical
    jmp     1b
3:  call    plainCodes
    popw    %bx
    iret
ranOut:
    movw    $0x4CEE, %ax
    int     $0x21

poll:
    pushw   %bx
    movb    %ah, %bl
1:  call    peekWord
    jc      noKey
    cmpw    $PAUSE, %ax
    je      noKey                   /* stays until a read passes it */
    cmpw    $BREAK, %ax
    jne     3f
    addw    $2, %cs:next
    int     $0x23
    jmp     1b
3:  cmpw    $CRITICAL, %ax
    jne     4f
    addw    $2, %cs:next
    call    raiseCritical
    jmp     1b
4:  call    plainCodes
    popw    %bx
    pushw   %bp
    movw    %sp, %bp
    andw    $0xFFBF, 6(%bp)         /* ZF clear in the caller's flags: AX holds the key */
    popw    %bp
    iret
noKey:
    popw    %bx
    pushw   %bp
    movw    %sp, %bp
    orw     $0x0040, 6(%bp)         /* ZF set: no key */
    popw    %bp
    iret

/* ---- Critical errors ----------------------------------------------------------------- */

/* Raises INT 24h as DOS would, with values that a handler passing it on must keep. */
raiseCritical:
    pushaw
    pushw   %ds
    pushw   %es
    movw    $0x2468, %ax
    movw    %ax, %ds
    movw    $0x3579, %ax
    movw    %ax, %es
    movw    $0x0102, %ax
    movw    $0x9ABC, %bx
    movw    $0xDEF0, %cx
    movw    $0x1357, %dx
    movw    $0x5678, %si
    movw    $0x0002, %di
    movw    $0x1234, %bp
    movw    %sp, %cs:spRaised
    pushw   $0x08D7                 /* OF SF ZF AF PF CF set, IF and DF clear */
    popfw
    int     $0x24
    popw    %es
    popw    %ds
    popaw
    ret

/* The handler a program finds at start-up: records what reaches it and fails the call. */
int24:
    pushfw
    popw    %cs:rFlags
    movw    %ax, %cs:rAx
    movw    %bx, %cs:rBx
    movw    %cx, %cs:rCx
    movw    %dx, %cs:rDx
    movw    %si, %cs:rSi
    movw    %di, %cs:rDi
    movw    %bp, %cs:rBp
    movw    %ds, %cs:rDs
    movw    %es, %cs:rEs
    movw    %sp, %cs:rSp
    pushw   %es
    movw    $0x40, %ax
    movw    %ax, %es
    movw    %es:0x50, %ax           /* page 0 cursor */
    movw    %ax, %cs:rCursor
    popw    %es
    movb    $1, %cs:critFired
    movb    $3, %al                 /* fail the call */
    iret

/* ---- INT 21h: record the screen before a program ends --------------------------------- */
int21:
    cmpb    $0x4C, %ah
    jne     1f
    cmpb    $0, %cs:ended           /* only the first program to end is recorded */
    jne     1f
    movb    $1, %cs:ended
    movb    %al, %cs:hExitCode
    call    dumpScreen
1:  ljmp    *%cs:old21

/* Writes SCREEN.DMP; keeps every register. */
dumpScreen:
    pushaw
    pushw   %ds
    pushw   %es
    movw    $0x40, %ax
    movw    %ax, %es
    movb    %es:0x4A, %al           /* columns */
    movb    %al, %cs:hColumns
    movb    %es:0x84, %al           /* rows - 1 where the BIOS keeps it, else 0: 25 rows */
    testb   %al, %al
    jnz     1f
    movb    $24, %al
1:  incb    %al
    movb    %al, %cs:hRows
    movw    %es:0x50, %ax           /* page 0 cursor: AL column, AH row */
    movb    %al, %cs:hColumn
    movb    %ah, %cs:hRow
    movw    %es:0x4E, %ax
    movw    %ax, %cs:videoOff
    movw    $0xB800, %ax
    cmpw    $0x3B4, %es:0x63        /* monochrome CRT controller: memory at B000h */
    jne     2f
    movw    $0xB000, %ax
2:  movw    %ax, %cs:videoSeg
    pushw   %cs
    popw    %ds
    movb    $0x3C, %ah
    xorw    %cx, %cx
    movw    $screenName, %dx
    int     $0x21
    jc      9f
    movw    %ax, %bx
    movb    $0x40, %ah
    movw    $10, %cx
    movw    $header, %dx
    int     $0x21
    movb    hColumns, %al
    mulb    hRows
    shlw    $1, %ax
    movw    %ax, %cx
    movw    videoOff, %dx
    movw    videoSeg, %ax
    movw    %ax, %ds
    movb    $0x40, %ah
    int     $0x21
    pushw   %cs
    popw    %ds
    movb    $0x3E, %ah
    int     $0x21
    cmpb    $0, critFired
    je      9f
    movb    $0x3C, %ah
    xorw    %cx, %cx
    movw    $critName, %dx
    int     $0x21
    jc      9f
    movw    %ax, %bx
    movb    $0x40, %ah
    movw    $(critEnd - critRecord), %cx
    movw    $critRecord, %dx
    int     $0x21
    movb    $0x3E, %ah
    int     $0x21
9:  popw    %es
    popw    %ds
    popaw
    ret

/* ---- INT 17h: a printer that is always ready ------------------------------------------ */
int17:
    testb   %ah, %ah
    jnz     9f
    pushaw
    pushw   %ds
    pushw   %cs
    popw    %ds
    movb    %al, printed
    movw    $0x3D01, %ax            /* open for writing, or create */
    movw    $printName, %dx
    int     $0x21
    jnc     1f
    movb    $0x3C, %ah
    xorw    %cx, %cx
    int     $0x21
    jc      8f
1:  movw    %ax, %bx
    movw    $0x4202, %ax            /* to the end */
    xorw    %cx, %cx
    xorw    %dx, %dx
    int     $0x21
    movb    $0x40, %ah
    movw    $1, %cx
    movw    $printed, %dx
    int     $0x21
    movb    $0x3E, %ah
    int     $0x21
8:  popw    %ds
    popaw
9:  movb    $0x90, %ah              /* not busy, selected */
    iret

/* ---- Installation (not kept) ---------------------------------------------------------- */
    .set    MAX_KEY_BYTES, 0x8000
install:
    movw    $0x81, %si              /* the file name from the command tail */
    movw    $keyName, %di
1:  lodsb
    cmpb    $' ', %al
    je      1b
2:  cmpb    $0x0D, %al
    je      3f
    cmpb    $' ', %al
    je      3f
    stosb
    lodsb
    jmp     2b
3:  movb    $0, (%di)
    movw    $0x3D00, %ax
    movw    $keyName, %dx
    int     $0x21
    jc      failed
    movw    %ax, %bx
    movb    $0x3F, %ah
    movw    $MAX_KEY_BYTES, %cx
    movw    $keys, %dx
    int     $0x21
    jc      failed
    cmpw    $MAX_KEY_BYTES, %ax     /* a file this long may have more: refuse, lose nothing */
    jae     failed
    addw    $keys, %ax
    movw    %ax, last
    movw    $keys, next
    movb    $0x3E, %ah
    int     $0x21
    movw    $0x3516, %ax
    int     $0x21
    movw    %bx, old16
    movw    %es, old16+2
    movw    $0x3521, %ax
    int     $0x21
    movw    %bx, old21
    movw    %es, old21+2
    pushw   %ds
    popw    %es
    movw    $0x2516, %ax
    movw    $int16, %dx
    int     $0x21
    movw    $0x2517, %ax
    movw    $int17, %dx
    int     $0x21
    movw    $0x2521, %ax
    movw    $int21, %dx
    int     $0x21
    movw    $0x2524, %ax
    movw    $int24, %dx
    int     $0x21
    movw    $int24, 0x12            /* DOS puts INT 24h back from the PSP when a program */
    movw    %cs, 0x14               /* ends, the resident one included */
    movw    last, %dx               /* keep the PSP, the code and the keys */
    addw    $15, %dx
    shrw    $4, %dx
    movw    $0x3100, %ax
    int     $0x21
failed:
    movb    $0x09, %ah
    movw    $cannotRead, %dx
    int     $0x21
    movw    $0x4C01, %ax
    int     $0x21

cannotRead: .ascii "KEYFEED: cannot read the key file\r\n$"
keyName:    .space 80
    .balign 2
keys:
