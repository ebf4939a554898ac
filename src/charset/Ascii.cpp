// Texts of ASCII bytes: their lengths, and texts and decimal numbers appended to them.
#include "charset/Ascii.h"

namespace {

// Appends the n characters of `reversed` last first: digits found from the lowest.
bool appendReversed(char* into, uint16_t& at, uint16_t size, const char* reversed, uint8_t n) {
    char text[32];
    for (uint8_t i = 0; i < n; ++i) {
        text[i] = reversed[n - 1 - i];
    }
    text[n] = '\0';
    return appendText(into, at, size, text);
}

}  // namespace

uint16_t textLength(const char* text) {
    uint16_t n = 0;
    while (text[n] != '\0') {
        ++n;
    }
    return n;
}

bool sameText(const char* a, const char* b) {
    uint16_t i = 0;
    while (a[i] != '\0' && a[i] == b[i]) {
        ++i;
    }
    return a[i] == b[i];
}

bool appendText(char* into, uint16_t& at, uint16_t size, const char* text) {
    bool fits = true;
    for (uint16_t i = 0; text[i] != '\0'; ++i) {
        if (at + 1 >= size) {
            fits = false;  // a cut text ends with its NUL all the same: it is shown, or said
            break;
        }
        into[at++] = text[i];
    }
    into[at] = '\0';
    return fits;
}

bool appendNumber(char* into, uint16_t& at, uint16_t size, uint32_t number) {
    char digits[10];
    uint8_t n = 0;
    do {
        digits[n++] = static_cast<char>('0' + number % 10);
        number /= 10;
    } while (number != 0);
    return appendReversed(into, at, size, digits, n);
}

#if !defined(PCPAD_DOS16)
bool appendCount(char* into, uint16_t& at, uint16_t size, uint64_t value) {
    char digits[27];  // 20 digits and their commas
    uint8_t n = 0;
    do {
        if (n % 4 == 3) {
            digits[n++] = ',';
        }
        digits[n++] = static_cast<char>('0' + value % 10);
        value /= 10;
    } while (value != 0);
    return appendReversed(into, at, size, digits, n);
}
#endif
