// The PC keyboard's codes, as the enhanced keyboard BIOS gives them (US layout): one name for
// every scan code and every character and scan pair the program knows. Part of Services.h,
// which includes it: the core sees it through that header.
#pragma once

#include <stdint.h>

namespace platform {

// One key event: the character code and the BIOS scan code. Extended keys carry
// character 00h or E0h.
struct KeyCode {
    uint8_t character;
    uint8_t scan;
};

// The character of an extended key: 00h for the function keys, the keypad and the Alt and Ctrl
// combinations of the main block; E0h for the gray keys between the main block and the keypad.
constexpr uint8_t kExtendedCharacter = 0x00;
constexpr uint8_t kGrayCharacter = 0xE0;
// A gray key, as the enhanced service gives it (E0h with scan code 00h is the character E0h).
constexpr bool isGrayKey(KeyCode key) {
    return key.character == kGrayCharacter && key.scan != 0x00;
}
// An extended key: no character of its own.
constexpr bool isExtendedKey(KeyCode key) {
    return key.character == kExtendedCharacter || isGrayKey(key);
}
// The key as the plain service (INT 16h AH=00h) gives what the enhanced one gives as `key`: the
// gray keys as 00h, like the keys they double.
constexpr KeyCode plainKey(KeyCode key) {
    return isGrayKey(key) ? KeyCode{kExtendedCharacter, key.scan} : key;
}

// ---- The function keys --------------------------------------------------------------------

// F1..F10 are 3Bh..44h, Shift 54h..5Dh, Ctrl 5Eh..67h, Alt 68h..71h, each a run of ten.
constexpr uint8_t kScanF1 = 0x3B;
constexpr uint8_t kScanF2 = 0x3C;
constexpr uint8_t kScanF3 = 0x3D;
constexpr uint8_t kScanF4 = 0x3E;
constexpr uint8_t kScanF5 = 0x3F;
constexpr uint8_t kScanF6 = 0x40;
constexpr uint8_t kScanF7 = 0x41;
constexpr uint8_t kScanF8 = 0x42;
constexpr uint8_t kScanF9 = 0x43;
constexpr uint8_t kScanF10 = 0x44;
constexpr uint8_t kScanShiftF1 = 0x54;
constexpr uint8_t kScanShiftF2 = 0x55;
constexpr uint8_t kScanShiftF3 = 0x56;
constexpr uint8_t kScanShiftF4 = 0x57;
constexpr uint8_t kScanShiftF5 = 0x58;
constexpr uint8_t kScanShiftF6 = 0x59;
constexpr uint8_t kScanShiftF7 = 0x5A;
constexpr uint8_t kScanShiftF8 = 0x5B;
constexpr uint8_t kScanShiftF9 = 0x5C;
constexpr uint8_t kScanShiftF10 = 0x5D;
constexpr uint8_t kScanCtrlF1 = 0x5E;
constexpr uint8_t kScanCtrlF2 = 0x5F;
constexpr uint8_t kScanCtrlF3 = 0x60;
constexpr uint8_t kScanCtrlF4 = 0x61;
constexpr uint8_t kScanCtrlF5 = 0x62;
constexpr uint8_t kScanCtrlF6 = 0x63;
constexpr uint8_t kScanCtrlF7 = 0x64;
constexpr uint8_t kScanCtrlF8 = 0x65;
constexpr uint8_t kScanCtrlF9 = 0x66;
constexpr uint8_t kScanCtrlF10 = 0x67;
constexpr uint8_t kScanAltF1 = 0x68;
constexpr uint8_t kScanAltF2 = 0x69;
constexpr uint8_t kScanAltF3 = 0x6A;
constexpr uint8_t kScanAltF4 = 0x6B;
constexpr uint8_t kScanAltF5 = 0x6C;
constexpr uint8_t kScanAltF6 = 0x6D;
constexpr uint8_t kScanAltF7 = 0x6E;
constexpr uint8_t kScanAltF8 = 0x6F;
constexpr uint8_t kScanAltF9 = 0x70;
constexpr uint8_t kScanAltF10 = 0x71;
// F11 and F12 came with the enhanced keyboard and lie apart.
constexpr uint8_t kScanF11 = 0x85;
constexpr uint8_t kScanF12 = 0x86;
constexpr uint8_t kScanShiftF11 = 0x87;
constexpr uint8_t kScanShiftF12 = 0x88;
constexpr uint8_t kScanCtrlF11 = 0x89;
constexpr uint8_t kScanCtrlF12 = 0x8A;
constexpr uint8_t kScanAltF11 = 0x8B;
constexpr uint8_t kScanAltF12 = 0x8C;

// ---- The cursor and editing keys ----------------------------------------------------------

// Alone or with Shift (the same code); the keypad's keys give them too, with character 00h.
constexpr uint8_t kScanHome = 0x47;
constexpr uint8_t kScanUp = 0x48;
constexpr uint8_t kScanPgUp = 0x49;
constexpr uint8_t kScanLeft = 0x4B;
constexpr uint8_t kScanKeypadCentre = 0x4C;  // keypad 5
constexpr uint8_t kScanRight = 0x4D;
constexpr uint8_t kScanEnd = 0x4F;
constexpr uint8_t kScanDown = 0x50;
constexpr uint8_t kScanPgDn = 0x51;
constexpr uint8_t kScanIns = 0x52;
constexpr uint8_t kScanDel = 0x53;
constexpr uint8_t kScanCtrlHome = 0x77;
constexpr uint8_t kScanCtrlUp = 0x8D;
constexpr uint8_t kScanCtrlPgUp = 0x84;
constexpr uint8_t kScanCtrlLeft = 0x73;
constexpr uint8_t kScanCtrlKeypadCentre = 0x8F;
constexpr uint8_t kScanCtrlRight = 0x74;
constexpr uint8_t kScanCtrlEnd = 0x75;
constexpr uint8_t kScanCtrlDown = 0x91;
constexpr uint8_t kScanCtrlPgDn = 0x76;
constexpr uint8_t kScanCtrlIns = 0x92;
constexpr uint8_t kScanCtrlDel = 0x93;
constexpr uint8_t kScanAltHome = 0x97;
constexpr uint8_t kScanAltUp = 0x98;
constexpr uint8_t kScanAltPgUp = 0x99;
constexpr uint8_t kScanAltLeft = 0x9B;
constexpr uint8_t kScanAltRight = 0x9D;
constexpr uint8_t kScanAltEnd = 0x9F;
constexpr uint8_t kScanAltDown = 0xA0;
constexpr uint8_t kScanAltPgDn = 0xA1;
constexpr uint8_t kScanAltIns = 0xA2;
constexpr uint8_t kScanAltDel = 0xA3;

// ---- Keys of the main block and the keypad ------------------------------------------------

constexpr uint8_t kScanEsc = 0x01;
constexpr uint8_t kScanBackspace = 0x0E;
constexpr uint8_t kScanTab = 0x0F;
constexpr uint8_t kScanEnter = 0x1C;
constexpr uint8_t kScanKeypadEnter = 0xE0;  // with character 0Dh (0Ah with Ctrl)
constexpr uint8_t kScanAltKeypadEnter = 0xA6;
constexpr uint8_t kScanKeypadMultiply = 0x37;
constexpr uint8_t kScanKeypadSubtract = 0x4A;
constexpr uint8_t kScanKeypadAdd = 0x4E;
constexpr uint8_t kScanCtrlTab = 0x94;
constexpr uint8_t kScanAltTab = 0xA5;
// Alt with the top row: 1..9 are 78h..80h, then 0, - and =.
constexpr uint8_t kScanAlt1 = 0x78;
constexpr uint8_t kScanAlt0 = 0x81;
constexpr uint8_t kScanAltMinus = 0x82;
constexpr uint8_t kScanAltEquals = 0x83;

// The scan codes of the main block's character keys, a row at a time: the US layout's
// characters of each row, unshifted and shifted, and the scan code of the row's first key.
struct KeyboardRow {
    const char* plain;
    const char* shifted;
    uint8_t firstScan;
};
constexpr KeyboardRow kKeyboardRows[] = {
    {"1234567890-=", "!@#$%^&*()_+", 0x02},
    {"qwertyuiop[]", "QWERTYUIOP{}", 0x10},
    {"asdfghjkl;'", "ASDFGHJKL:\"", 0x1E},
    {"zxcvbnm,./", "ZXCVBNM<>?", 0x2C},
    {"`", "~", 0x29},
    {"\\", "|", 0x2B},
    {" ", " ", 0x39},
};
// The scan code of a printable ASCII character's key, either case; 0 for any other code.
constexpr uint8_t scanOfCharacter(uint32_t c) {
    for (const KeyboardRow& row : kKeyboardRows) {
        for (uint8_t i = 0; row.plain[i] != '\0'; ++i) {
            if (static_cast<uint8_t>(row.plain[i]) == c ||
                static_cast<uint8_t>(row.shifted[i]) == c) {
                return static_cast<uint8_t>(row.firstScan + i);
            }
        }
    }
    return 0;
}

// ---- Key pairs ----------------------------------------------------------------------------

// A key of the main block as it comes alone and with each modifier (Alt wins over Ctrl, Ctrl
// over Shift).
struct KeyVariants {
    KeyCode plain, shift, ctrl, alt;
};
constexpr KeyVariants kEnterKey = {
    {0x0D, kScanEnter}, {0x0D, kScanEnter}, {0x0A, kScanEnter}, {0x00, kScanEnter}};
constexpr KeyVariants kTabKey = {
    {0x09, kScanTab}, {0x00, kScanTab}, {0x00, kScanCtrlTab}, {0x00, kScanAltTab}};
constexpr KeyVariants kEscKey = {
    {0x1B, kScanEsc}, {0x1B, kScanEsc}, {0x1B, kScanEsc}, {0x00, kScanEsc}};
constexpr KeyVariants kBackspaceKey = {  // Ctrl-Backspace is DEL
    {0x08, kScanBackspace},
    {0x08, kScanBackspace},
    {0x7F, kScanBackspace},
    {0x00, kScanBackspace}};

constexpr KeyCode kKeyKeypadEnter = {0x0D, kScanKeypadEnter};  // 0Ah with Ctrl, as Enter
// The two control characters whose key is not their letter's.
constexpr KeyCode kKeyCtrlAt = {0x00, scanOfCharacter('2')};  // Ctrl-2, Ctrl-@: NUL
constexpr KeyCode kKeyCtrlH = {0x08, scanOfCharacter('h')};   // not Backspace

}  // namespace platform
