// The decimal numbers of the terminal's sequences (rows, columns, counts, colours).
#pragma once

#include <stddef.h>

namespace terminal {
namespace writer {

// How many digits a row or column number below 1000 takes.
constexpr unsigned digitsOf(unsigned value) { return value >= 100 ? 3 : value >= 10 ? 2 : 1; }

// Writes the decimal digits of `value` (below 10^8) to `out`, room for 8; gives how many.
inline size_t writeDigits(char* out, unsigned value) {
    char digits[8];
    size_t n = 0;
    do {
        digits[n++] = static_cast<char>('0' + value % 10);
        value /= 10;
    } while (value != 0 && n < sizeof digits);
    for (size_t i = 0; i < n; ++i) {
        out[i] = digits[n - 1 - i];
    }
    return n;
}

}  // namespace writer
}  // namespace terminal
