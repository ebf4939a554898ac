// The PC keyboard's codes for named keys and character keys, from the tables of the enhanced
// keyboard BIOS (US layout), written with the names of platform/Keys.h.
#include "platform/terminal/PcKeys.h"

#include "charset/Cp437.h"

namespace terminal {
namespace keys {
namespace {

using namespace platform;  // the names of the keys

struct NamedCodes {
    uint8_t character;                // plain, Shift and Ctrl; Alt always gives 00h
    uint8_t plain, shift, ctrl, alt;  // scan codes
};

// F1..F10: four runs of ten codes.
constexpr NamedCodes functionKey(uint8_t n) {
    return {kExtendedCharacter, static_cast<uint8_t>(kScanF1 + n),
            static_cast<uint8_t>(kScanShiftF1 + n), static_cast<uint8_t>(kScanCtrlF1 + n),
            static_cast<uint8_t>(kScanAltF1 + n)};
}

// Indexed by Named. Gray keys carry E0h; the keypad centre and the function keys 00h.
constexpr NamedCodes kNamed[] = {
    functionKey(0),
    functionKey(1),
    functionKey(2),
    functionKey(3),
    functionKey(4),
    functionKey(5),
    functionKey(6),
    functionKey(7),
    functionKey(8),
    functionKey(9),
    {0x00, kScanF11, kScanShiftF11, kScanCtrlF11, kScanAltF11},
    {0x00, kScanF12, kScanShiftF12, kScanCtrlF12, kScanAltF12},
    {kGrayCharacter, kScanHome, kScanHome, kScanCtrlHome, kScanAltHome},
    {kGrayCharacter, kScanUp, kScanUp, kScanCtrlUp, kScanAltUp},
    {kGrayCharacter, kScanPgUp, kScanPgUp, kScanCtrlPgUp, kScanAltPgUp},
    {kGrayCharacter, kScanLeft, kScanLeft, kScanCtrlLeft, kScanAltLeft},
    {kGrayCharacter, kScanRight, kScanRight, kScanCtrlRight, kScanAltRight},
    {kGrayCharacter, kScanEnd, kScanEnd, kScanCtrlEnd, kScanAltEnd},
    {kGrayCharacter, kScanDown, kScanDown, kScanCtrlDown, kScanAltDown},
    {kGrayCharacter, kScanPgDn, kScanPgDn, kScanCtrlPgDn, kScanAltPgDn},
    {kGrayCharacter, kScanIns, kScanIns, kScanCtrlIns, kScanAltIns},
    {kGrayCharacter, kScanDel, kScanDel, kScanCtrlDel, kScanAltDel},
    {0x0D, kScanKeypadEnter, kScanKeypadEnter, kScanKeypadEnter, kScanAltKeypadEnter},
    {0x00, kScanKeypadCentre, kScanKeypadCentre, kScanCtrlKeypadCentre, kScanKeypadCentre},
    {0x00, kScanTab, kScanTab, kScanTab, kScanTab},  // Shift-Tab
};

// The scan code of every ASCII character, looked up once here from the keyboard's rows: a
// key typed costs one load, not a walk through the rows.
struct ScanTable {
    uint8_t scan[128] = {};
    constexpr ScanTable() {
        for (uint8_t c = 0; c < 128; ++c) {
            scan[c] = scanOfCharacter(c);
        }
    }
};
constexpr ScanTable kScans;

uint8_t scanOf(uint32_t ascii) { return ascii < 128 ? kScans.scan[ascii] : 0; }

bool isLetter(uint32_t c) { return (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z'); }

// The PC keys of kitty's keypad numbers, from kKittyKeypad0 to kKittyKeypadBegin.
constexpr KeyCode kKittyKeypad[] = {
    {'0', kScanIns},
    {'1', kScanEnd},
    {'2', kScanDown},
    {'3', kScanPgDn},
    {'4', kScanLeft},
    {'5', kScanKeypadCentre},
    {'6', kScanRight},
    {'7', kScanHome},
    {'8', kScanUp},
    {'9', kScanPgUp},
    {'.', kScanDel},
    {'/', kScanKeypadEnter},  // the gray keypad's / gives E0h like its Enter
    {'*', kScanKeypadMultiply},
    {'-', kScanKeypadSubtract},
    {'+', kScanKeypadAdd},
    kKeyKeypadEnter,
    {'=', scanOfCharacter('=')},
    {',', scanOfCharacter(',')},
    {0x00, kScanLeft},
    {0x00, kScanRight},
    {0x00, kScanUp},
    {0x00, kScanDown},
    {0x00, kScanPgUp},
    {0x00, kScanPgDn},
    {0x00, kScanHome},
    {0x00, kScanEnd},
    {0x00, kScanIns},
    {0x00, kScanDel},
    {0x00, kScanKeypadCentre},
};
static_assert(sizeof kKittyKeypad / sizeof(KeyCode) == kKittyKeypadBegin - kKittyKeypad0 + 1,
              "one PC key for each of kitty's keypad numbers");
// The table is read by position: the numbers named in PcKeys.h must land on their keys.
constexpr bool keypadGives(uint32_t code, uint8_t character) {
    return kKittyKeypad[code - kKittyKeypad0].character == character;
}
static_assert(keypadGives(kKittyKeypadDecimal, '.') && keypadGives(kKittyKeypadDivide, '/') &&
                  keypadGives(kKittyKeypadMultiply, '*') &&
                  keypadGives(kKittyKeypadSubtract, '-') && keypadGives(kKittyKeypadAdd, '+') &&
                  keypadGives(kKittyKeypadEnter, 0x0D) && keypadGives(kKittyKeypadEqual, '=') &&
                  keypadGives(kKittyKeypadSeparator, ','),
              "each named keypad number has its key in the table");

KeyCode altCharacter(uint32_t c) {
    if (c >= '1' && c <= '9') {
        return {0x00, static_cast<uint8_t>(kScanAlt1 + (c - '1'))};
    }
    if (c == '0') {
        return {0x00, kScanAlt0};
    }
    if (c == '-') {
        return {0x00, kScanAltMinus};
    }
    if (c == '=') {
        return {0x00, kScanAltEquals};
    }
    return {0x00, scanOf(c)};
}

KeyCode ctrlCharacter(uint32_t c) {
    if (isLetter(c)) {
        return {static_cast<uint8_t>(c & 0x1F), scanOf(c)};
    }
    switch (c) {
        case '@':
        case '2': return kKeyCtrlAt;
        case '[': return {0x1B, scanOf('[')};
        case '\\': return {0x1C, scanOf('\\')};
        case ']': return {0x1D, scanOf(']')};
        case '^':
        case '6': return {0x1E, scanOf('6')};
        case '_':
        case '-': return {0x1F, scanOf('-')};
        default: return {static_cast<uint8_t>(c), scanOf(c)};
    }
}

KeyCode variantOf(const KeyVariants& k, uint8_t modifiers) {
    if ((modifiers & kAlt) != 0) {
        return k.alt;
    }
    if ((modifiers & kCtrl) != 0) {
        return k.ctrl;
    }
    return (modifiers & kShift) != 0 ? k.shift : k.plain;
}

// Esc, Enter, Tab and Backspace (8 or 127) with their modifiers; false for another code.
bool controlKey(uint32_t c, uint8_t modifiers, KeyCode& key) {
    switch (c) {
        case 27: key = variantOf(kEscKey, modifiers); return true;
        case 13: key = variantOf(kEnterKey, modifiers); return true;
        case 9: key = variantOf(kTabKey, modifiers); return true;
        case 8:
        case 127: key = variantOf(kBackspaceKey, modifiers); return true;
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
        case 0x00: return kKeyCtrlAt;
        case 0x08: return kKeyCtrlH;  // Backspace is 7Fh
        case 0x09: return kTabKey.plain;
        case 0x0A:  // keypad Enter inside tmux and in some terminals
        case 0x0D: return kEnterKey.plain;
        case 0x1B: return kEscKey.plain;
        case 0x7F: return kBackspaceKey.plain;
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

}  // namespace keys
}  // namespace terminal
