// The PC keyboard's codes for named keys and character keys, from the tables of the enhanced
// keyboard BIOS (US layout).
#include "platform/terminal/PcKeys.h"

#include "charset/Translation.h"

namespace pckeys {
namespace {

struct NamedCodes {
    uint8_t character;                // plain, Shift and Ctrl; Alt always gives 00h
    uint8_t plain, shift, ctrl, alt;  // scan codes
};

// Indexed by Named. Gray keys carry E0h; the keypad centre and the function keys 00h.
constexpr NamedCodes kNamed[] = {
    {0x00, 0x3B, 0x54, 0x5E, 0x68}, {0x00, 0x3C, 0x55, 0x5F, 0x69},  // F1 F2
    {0x00, 0x3D, 0x56, 0x60, 0x6A}, {0x00, 0x3E, 0x57, 0x61, 0x6B},  // F3 F4
    {0x00, 0x3F, 0x58, 0x62, 0x6C}, {0x00, 0x40, 0x59, 0x63, 0x6D},  // F5 F6
    {0x00, 0x41, 0x5A, 0x64, 0x6E}, {0x00, 0x42, 0x5B, 0x65, 0x6F},  // F7 F8
    {0x00, 0x43, 0x5C, 0x66, 0x70}, {0x00, 0x44, 0x5D, 0x67, 0x71},  // F9 F10
    {0x00, 0x85, 0x87, 0x89, 0x8B}, {0x00, 0x86, 0x88, 0x8A, 0x8C},  // F11 F12
    {0xE0, 0x47, 0x47, 0x77, 0x97}, {0xE0, 0x48, 0x48, 0x8D, 0x98},  // Home Up
    {0xE0, 0x49, 0x49, 0x84, 0x99}, {0xE0, 0x4B, 0x4B, 0x73, 0x9B},  // PgUp Left
    {0xE0, 0x4D, 0x4D, 0x74, 0x9D}, {0xE0, 0x4F, 0x4F, 0x75, 0x9F},  // Right End
    {0xE0, 0x50, 0x50, 0x91, 0xA0}, {0xE0, 0x51, 0x51, 0x76, 0xA1},  // Down PgDn
    {0xE0, 0x52, 0x52, 0x92, 0xA2}, {0xE0, 0x53, 0x53, 0x93, 0xA3},  // Ins Del
    {0x0D, 0xE0, 0xE0, 0xE0, 0xA6},                                  // keypad Enter
    {0x00, 0x4C, 0x4C, 0x8F, 0x4C},                                  // keypad 5
    {0x00, 0x0F, 0x0F, 0x0F, 0x0F},                                  // Shift-Tab
};

// Scan codes of the printable ASCII characters, shifted ones on the key they share.
struct ScanTable {
    uint8_t scan[128] = {};
    constexpr void row(const char* plain, const char* shifted, uint8_t first) {
        for (uint8_t i = 0; plain[i] != '\0'; ++i) {
            scan[static_cast<uint8_t>(plain[i])] = static_cast<uint8_t>(first + i);
            scan[static_cast<uint8_t>(shifted[i])] = static_cast<uint8_t>(first + i);
        }
    }
    constexpr ScanTable() {
        row("1234567890-=", "!@#$%^&*()_+", 0x02);
        row("qwertyuiop[]", "QWERTYUIOP{}", 0x10);
        row("asdfghjkl;'", "ASDFGHJKL:\"", 0x1E);
        row("zxcvbnm,./", "ZXCVBNM<>?", 0x2C);
        row("`", "~", 0x29);
        row("\\", "|", 0x2B);
        row(" ", " ", 0x39);
    }
};
constexpr ScanTable kScans;

uint8_t scanOf(uint32_t ascii) { return ascii < 128 ? kScans.scan[ascii] : 0; }

bool isLetter(uint32_t c) { return (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z'); }

// The PC keys of kitty's keypad numbers, from kKittyKeypad0 to kKittyKeypadBegin.
constexpr KeyCode kKittyKeypad[] = {
    {'0', 0x52},  {'1', 0x4F},  {'2', 0x50},  {'3', 0x51},  {'4', 0x4B},  {'5', 0x4C},
    {'6', 0x4D},  {'7', 0x47},  {'8', 0x48},  {'9', 0x49},  {'.', 0x53},  {'/', 0xE0},
    {'*', 0x37},  {'-', 0x4A},  {'+', 0x4E},  {0x0D, 0xE0}, {'=', 0x0D},  {',', 0x33},
    {0x00, 0x4B}, {0x00, 0x4D}, {0x00, 0x48}, {0x00, 0x50}, {0x00, 0x49}, {0x00, 0x51},
    {0x00, 0x47}, {0x00, 0x4F}, {0x00, 0x52}, {0x00, 0x53}, {0x00, 0x4C},
};
static_assert(sizeof kKittyKeypad / sizeof(KeyCode) == kKittyKeypadBegin - kKittyKeypad0 + 1,
              "one PC key for each of kitty's keypad numbers");

KeyCode altCharacter(uint32_t c) {
    if (c >= '1' && c <= '9') {
        return {0x00, static_cast<uint8_t>(0x78 + (c - '1'))};
    }
    if (c == '0') {
        return {0x00, 0x81};
    }
    if (c == '-') {
        return {0x00, 0x82};
    }
    if (c == '=') {
        return {0x00, 0x83};
    }
    return {0x00, scanOf(c)};
}

KeyCode ctrlCharacter(uint32_t c) {
    if (isLetter(c)) {
        return {static_cast<uint8_t>(c & 0x1F), scanOf(c)};
    }
    switch (c) {
        case '@':
        case '2': return {0x00, 0x03};
        case '[': return {0x1B, 0x1A};
        case '\\': return {0x1C, 0x2B};
        case ']': return {0x1D, 0x1B};
        case '^':
        case '6': return {0x1E, 0x07};
        case '_':
        case '-': return {0x1F, 0x0C};
        default: return {static_cast<uint8_t>(c), scanOf(c)};
    }
}

// Esc, Enter, Tab and Backspace (8 or 127) with their modifiers; false for another code.
bool controlKey(uint32_t c, uint8_t modifiers, KeyCode& key) {
    bool alt = (modifiers & kAlt) != 0;
    bool ctrl = (modifiers & kCtrl) != 0;
    bool shift = (modifiers & kShift) != 0;
    switch (c) {
        case 27: key = alt ? KeyCode{0x00, 0x01} : KeyCode{0x1B, 0x01}; return true;
        case 13:
            key = alt ? KeyCode{0x00, 0x1C} : ctrl ? KeyCode{0x0A, 0x1C} : KeyCode{0x0D, 0x1C};
            return true;
        case 9:
            key = alt     ? KeyCode{0x00, 0xA5}
                  : ctrl  ? KeyCode{0x00, 0x94}
                  : shift ? KeyCode{0x00, 0x0F}
                          : KeyCode{0x09, 0x0F};
            return true;
        case 8:
        case 127:
            key = alt ? KeyCode{0x00, 0x0E} : ctrl ? KeyCode{0x7F, 0x0E} : KeyCode{0x08, 0x0E};
            return true;
        default: return false;
    }
}

// A printable ASCII character (20h..7Eh, unshifted letters) with its modifiers.
KeyCode printableKey(uint32_t c, uint8_t modifiers) {
    if ((modifiers & kAlt) != 0) {
        return altCharacter(c);
    }
    if ((modifiers & kCtrl) != 0) {
        return ctrlCharacter(c);
    }
    uint32_t shown = (modifiers & kShift) != 0 && c >= 'a' && c <= 'z' ? c - 0x20 : c;
    return {static_cast<uint8_t>(shown), scanOf(shown)};
}

}  // namespace

KeyCode namedKey(Named key, uint8_t modifiers) {
    const NamedCodes& k = kNamed[static_cast<uint8_t>(key)];
    if ((modifiers & kAlt) != 0) {
        return {0x00, k.alt};
    }
    if ((modifiers & kCtrl) != 0) {
        return {key == Named::KeypadEnter ? uint8_t{0x0A} : k.character, k.ctrl};
    }
    if ((modifiers & kShift) != 0) {
        return {k.character, k.shift};
    }
    return {k.character, k.plain};
}

bool characterKey(uint32_t c, uint8_t modifiers, KeyCode& key) {
    if (controlKey(c, modifiers, key)) {
        return true;
    }
    if (c >= kKittyKeypad0 && c <= kKittyKeypadBegin) {
        key = kKittyKeypad[c - kKittyKeypad0];
        if (key.character == 0x0D) {
            key = namedKey(Named::KeypadEnter, modifiers);
        }
        return true;
    }
    bool alt = (modifiers & kAlt) != 0;
    bool ctrl = (modifiers & kCtrl) != 0;
    if (c >= 0x20 && c < 0x7F) {
        key = printableKey(c, modifiers);
        return true;
    }
    uint8_t byte = 0;
    if (c >= 0x80 && !alt && !ctrl && pcCharacterOf(c, byte)) {
        key = {byte, 0x00};
        return true;
    }
    return false;
}

KeyCode byteKey(uint8_t b) {
    switch (b) {
        case 0x00: return {0x00, 0x03};
        case 0x08: return {0x08, 0x23};  // Ctrl-H; Backspace is 7Fh
        case 0x09: return {0x09, 0x0F};
        case 0x0A:  // keypad Enter inside tmux and in some terminals
        case 0x0D: return {0x0D, 0x1C};
        case 0x1B: return {0x1B, 0x01};
        case 0x7F: return {0x08, 0x0E};
        default: break;
    }
    if (b < 0x1B) {
        return {b, scanOf(b + 0x60u)};
    }
    if (b < 0x20) {
        return ctrlCharacter(b + 0x40u);
    }
    return {b, scanOf(b)};
}

}  // namespace pckeys
