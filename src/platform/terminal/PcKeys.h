// The PC keyboard's codes: what the enhanced keyboard service gives for each key with each
// modifier, so that a decoded terminal key becomes the KeyCode the PC would have produced.
#pragma once

#include <stdint.h>

#include "platform/Services.h"

namespace terminal {
namespace keys {

using platform::KeyCode;

// Modifier bits as terminals number them: the parameter minus one.
constexpr uint8_t kShift = 1;
constexpr uint8_t kAlt = 2;
constexpr uint8_t kCtrl = 4;

// The keys that terminals send as sequences.
// clang-format off
enum class Named : uint8_t {
    F1, F2, F3, F4, F5, F6, F7, F8, F9, F10, F11, F12,
    Home, Up, PgUp, Left, Right, End, Down, PgDn, Ins, Del,
    KeypadEnter, KeypadCentre, ShiftTab,
};
// clang-format on

// kitty's numbers for the keypad keys, as CSI u reports them: KP_0 .. KP_9 from kKittyKeypad0,
// then the operators below, then the keypad's arrows and editing keys up to KP_BEGIN.
constexpr uint32_t kKittyKeypad0 = 57399;
constexpr uint32_t kKittyKeypadDecimal = 57409;
constexpr uint32_t kKittyKeypadDivide = 57410;
constexpr uint32_t kKittyKeypadMultiply = 57411;
constexpr uint32_t kKittyKeypadSubtract = 57412;
constexpr uint32_t kKittyKeypadAdd = 57413;
constexpr uint32_t kKittyKeypadEnter = 57414;
constexpr uint32_t kKittyKeypadEqual = 57415;
constexpr uint32_t kKittyKeypadSeparator = 57416;
constexpr uint32_t kKittyKeypadBegin = 57427;

// The key with its modifiers; Alt wins over Ctrl, Ctrl over Shift, as on the PC. Gray keys
// give character E0h (the enhanced codes).
KeyCode namedKey(Named key, uint8_t modifiers);

// A key that produces a character, given by its Unicode code point (as CSI u reports it:
// unshifted letters, 13 Enter, 9 Tab, 27 Esc, 127 Backspace, kitty's keypad codes) with its
// modifiers. False for a character the PC cannot type.
bool characterKey(uint32_t codePoint, uint8_t modifiers, KeyCode& key);

// The KeyCode of one byte as a terminal sends it without a sequence: printable ASCII, control
// bytes (Ctrl-letters with their scan codes, 7Fh Backspace, 08h Ctrl-H, CR and LF Enter).
// Not for ESC (1Bh) as the start of a sequence, nor for bytes of 80h and above.
KeyCode byteKey(uint8_t byte);

}  // namespace keys
}  // namespace terminal
