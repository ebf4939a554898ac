// Calls of the BIOS and DOS software interrupts from g++ -m16 code, and far memory access.
// The program runs in the tiny model (CS = DS = ES = SS); the compiler assumes ES = DS, so
// anything here that loads ES or DS puts it back inside the same asm statement.
#pragma once

#include <stdint.h>

namespace dos {

// The general registers an interrupt takes and returns, 16 bits each.
struct Registers {
    uint16_t ax = 0;
    uint16_t bx = 0;
    uint16_t cx = 0;
    uint16_t dx = 0;
};

// The offset of a near object in the program's one segment.
inline uint16_t nearOffset(const void* p) {
    return static_cast<uint16_t>(reinterpret_cast<uintptr_t>(p));
}

inline uint16_t programSegment() {
    uint16_t segment;
    asm("movw %%cs, %0" : "=r"(segment));
    return segment;
}

// Some BIOSes change BP, SI and DI in INT 10h; every call here keeps them safe.
inline void video(Registers& r) {
    asm volatile("pushl %%ebp\n\tint $0x10\n\tpopl %%ebp"
                 : "+a"(r.ax), "+b"(r.bx), "+c"(r.cx), "+d"(r.dx)
                 :
                 : "esi", "edi", "memory", "cc");
}

// INT 16h; returns ZF (set by the key-waiting test when no key is waiting).
inline bool keyboard(Registers& r) {
    bool zero;
    asm volatile("pushl %%ebp\n\tint $0x16\n\tpopl %%ebp"
                 : "=@ccz"(zero), "+a"(r.ax), "+b"(r.bx), "+c"(r.cx), "+d"(r.dx)
                 :
                 : "esi", "edi", "memory");
    return zero;
}

inline void printer(Registers& r) {
    asm volatile("pushl %%ebp\n\tint $0x17\n\tpopl %%ebp"
                 : "+a"(r.ax), "+b"(r.bx), "+c"(r.cx), "+d"(r.dx)
                 :
                 : "esi", "edi", "memory", "cc");
}

// INT 21h with DS = ES = the program's segment and DI as given; returns CF (the DOS failure
// flag, AX then holding the error code).
inline bool dosCall(Registers& r, uint16_t di = 0) {
    bool carry;
    asm volatile("pushl %%ebp\n\tint $0x21\n\tpopl %%ebp"
                 : "=@ccc"(carry), "+a"(r.ax), "+b"(r.bx), "+c"(r.cx), "+d"(r.dx), "+D"(di)
                 :
                 : "esi", "memory");
    return carry;
}

// INT 21h with DS = `data` for the call (DS:DX names a buffer in another block).
inline bool dosCallWithData(Registers& r, uint16_t data) {
    bool carry;
    asm volatile(
        "pushw %%ds\n\tpushl %%ebp\n\tmovw %%di, %%ds\n\tint $0x21\n\tpopl %%ebp\n\t"
        "popw %%ds"
        : "=@ccc"(carry), "+a"(r.ax), "+b"(r.bx), "+c"(r.cx), "+d"(r.dx), "+D"(data)
        :
        : "esi", "memory");
    return carry;
}

// ---- Far memory ----------------------------------------------------------------------------
// FS is loaded for every access: a BIOS or a resident program may have changed it. Offsets are
// zero-extended, so an address never reaches past the 64 KiB of its segment.

inline uint8_t farByte(uint16_t segment, uint16_t offset) {
    uint8_t value;
    asm volatile("movw %w1, %%fs\n\tmovb %%fs:(%k2), %0"
                 : "=q"(value)
                 : "r"(segment), "r"(static_cast<uint32_t>(offset))
                 : "memory");
    return value;
}

inline uint16_t farWord(uint16_t segment, uint16_t offset) {
    uint16_t value;
    asm volatile("movw %w1, %%fs\n\tmovw %%fs:(%k2), %0"
                 : "=r"(value)
                 : "r"(segment), "r"(static_cast<uint32_t>(offset))
                 : "memory");
    return value;
}

inline void setFarByte(uint16_t segment, uint16_t offset, uint8_t value) {
    asm volatile("movw %w0, %%fs\n\tmovb %2, %%fs:(%k1)"
                 :
                 : "r"(segment), "r"(static_cast<uint32_t>(offset)), "q"(value)
                 : "memory");
}

inline void setFarWord(uint16_t segment, uint16_t offset, uint16_t value) {
    asm volatile("movw %w0, %%fs\n\tmovw %2, %%fs:(%k1)"
                 :
                 : "r"(segment), "r"(static_cast<uint32_t>(offset)), "r"(value)
                 : "memory");
}

// One `rep movsb` from fromSegment:from to toSegment:to, upwards (16-bit SI, DI and CX).
inline void copyUp(uint16_t toSegment, uint16_t to, uint16_t fromSegment, uint16_t from,
                   uint16_t count) {
    asm volatile(
        "pushw %%ds\n\tmovw %w3, %%es\n\tmovw %w4, %%ds\n\trep movsb\n\t"
        "popw %%ds\n\tpushw %%ds\n\tpopw %%es"
        : "+D"(to), "+S"(from), "+c"(count)
        : "r"(toSegment), "r"(fromSegment)
        : "memory");
}

// The same downwards: `to` and `from` name the last bytes of the two ranges.
inline void copyDown(uint16_t segment, uint16_t to, uint16_t from, uint16_t count) {
    asm volatile(
        "pushw %%ds\n\tmovw %w3, %%es\n\tmovw %w3, %%ds\n\tstd\n\trep movsb\n\tcld\n\t"
        "popw %%ds\n\tpushw %%ds\n\tpopw %%es"
        : "+D"(to), "+S"(from), "+c"(count)
        : "r"(segment)
        : "memory");
}

}  // namespace dos
