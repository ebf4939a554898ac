// The few C library functions that g++ calls on its own even in a freestanding build (block
// copies and clears of structures), and the C++ runtime hook a freestanding link may need.
// Built with -fno-builtin -fno-tree-loop-distribute-patterns, or the compiler would turn these
// loops back into calls to themselves.
#include <stddef.h>
#include <stdint.h>

extern "C" {

void* memcpy(void* to, const void* from, size_t count) {
    void* result = to;
    asm volatile("rep movsb" : "+D"(to), "+S"(from), "+c"(count) : : "memory");
    return result;
}

void* memset(void* to, int value, size_t count) {
    void* result = to;
    asm volatile("rep stosb" : "+D"(to), "+c"(count) : "a"(value) : "memory");
    return result;
}

void* memmove(void* to, const void* from, size_t count) {
    unsigned char* t = static_cast<unsigned char*>(to);
    const unsigned char* f = static_cast<const unsigned char*>(from);
    if (t < f) {
        while (count-- > 0) {
            *t++ = *f++;
        }
    } else {
        t += count;
        f += count;
        while (count-- > 0) {
            *--t = *--f;
        }
    }
    return to;
}

int memcmp(const void* a, const void* b, size_t count) {
    const unsigned char* p = static_cast<const unsigned char*>(a);
    const unsigned char* q = static_cast<const unsigned char*>(b);
    for (; count > 0; --count, ++p, ++q) {
        if (*p != *q) {
            return *p - *q;
        }
    }
    return 0;
}

// A pure virtual call cannot happen in this program; stop rather than run on.
void __cxa_pure_virtual() {
    for (;;) {
    }
}

}  // extern "C"
