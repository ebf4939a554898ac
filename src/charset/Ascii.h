// The ASCII control bytes the program gives a meaning: a text's line ends and TAB, and the keys
// that end or edit a prompt and frame an escape sequence.
#pragma once

#include <stdint.h>

constexpr uint8_t kBell = 0x07;  // ends an operating-system command of a terminal
constexpr uint8_t kBackspace = 0x08;
constexpr uint8_t kTab = 0x09;
constexpr uint8_t kLF = 0x0A;
constexpr uint8_t kCR = 0x0D;
constexpr uint8_t kEsc = 0x1B;
constexpr uint8_t kDelete = 0x7F;

// ---- Texts of these bytes: NUL-terminated runs of char --------------------------------------

// Length of a NUL-terminated byte string.
uint16_t textLength(const char* text);
// The two NUL-terminated texts are the same bytes.
bool sameText(const char* a, const char* b);
// Appends `text` at `at` in `into`; false when it does not fit in `size` bytes with its NUL
// (what fits is appended all the same, and the NUL).
bool appendText(char* into, uint16_t& at, uint16_t size, const char* text);
// Appends the decimal digits of `number` as appendText appends a text.
bool appendNumber(char* into, uint16_t& at, uint16_t size, uint32_t number);
#if !defined(PCPAD_DOS16)
// The same for `value` with a comma between each three digits: 65,533.
bool appendCount(char* into, uint16_t& at, uint16_t size, uint64_t value);
#endif
