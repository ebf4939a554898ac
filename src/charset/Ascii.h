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
