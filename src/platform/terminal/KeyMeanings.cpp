// What the sequences of xterm and its followers, VT220/rxvt, konsole, kitty's CSI u, st and
// the Linux console mean as PC keys; the few that mean different keys in different terminals
// go by the family.
#include "platform/terminal/KeyMeanings.h"

#include "platform/terminal/PcKeys.h"

namespace terminal {
namespace keys {
namespace {

Event named(Named key, uint8_t modifiers) { return keyEvent(namedKey(key, modifiers)); }

// A modifier parameter: 1 + the Shift/Alt/Ctrl bits; empty or 0 means none.
uint8_t modifiersOf(uint32_t parameter) {
    return parameter > 1 ? static_cast<uint8_t>((parameter - 1) & 7) : 0;
}

// The VT220 numbers of `CSI n ~` (rxvt also uses them with the finals ^ $ @).
bool tildeKey(uint32_t number, Family family, Named& key, uint8_t& modifiers) {
    static constexpr Named kEditing[] = {Named::Home, Named::Ins,  Named::Del,  Named::End,
                                         Named::PgUp, Named::PgDn, Named::Home, Named::End};
    static constexpr Named kFunction[] = {Named::F1,  Named::F2,  Named::F3,  Named::F4, Named::F5,
                                          Named::F5,  Named::F6,  Named::F7,  Named::F8, Named::F9,
                                          Named::F10, Named::F10, Named::F11, Named::F12};
    // Shifted function keys as F13 and up: numbers 25, 26, 28, 29, 31, 32, 33, 34.
    static constexpr Named kShiftedPlus12[] = {Named::F1, Named::F2, Named::F3, Named::F3,
                                               Named::F4, Named::F4, Named::F5, Named::F6,
                                               Named::F7, Named::F8};
    static constexpr Named kShiftedPlus10[] = {Named::F3, Named::F4, Named::F5, Named::F5,
                                               Named::F6, Named::F6, Named::F7, Named::F8,
                                               Named::F9, Named::F10};
    static constexpr bool kGap[] = {false, false, true,  false, false,
                                    true,  false, false, false, false};
    if (number >= 1 && number <= 8) {
        key = kEditing[number - 1];
        return true;
    }
    if (family == Family::Rxvt && (number == 23 || number == 24)) {
        // rxvt numbers Shift-F1 and Shift-F2 as F11 and F12 and sends them the same: the
        // editor binds Shift-F1 and no F11.
        key = number == 23 ? Named::F1 : Named::F2;
        modifiers |= kShift;
        return true;
    }
    if (number >= 11 && number <= 24 && number != 16 && number != 22) {
        key = kFunction[number - 11];
        return true;
    }
    if (number < 25 || number > 34 || kGap[number - 25]) {
        return false;
    }
    key = family == Family::Rxvt ? kShiftedPlus10[number - 25] : kShiftedPlus12[number - 25];
    if (family == Family::Linux && (number == 32 || number == 33)) {
        // The kernel's own map numbers Shift-F8 and Shift-F9 as F18 and F19, where Debian's
        // has the unbound Shift-F6 and Shift-F7.
        key = number == 32 ? Named::F8 : Named::F9;
    }
    modifiers |= kShift;
    return true;
}

// A final byte that names a key by itself.
struct FinalKey {
    uint8_t final;
    Named key;
};

// The key that `final` names in `table`; false when it names none there.
template <size_t N>
bool finalKey(const FinalKey (&table)[N], uint8_t final, Named& key) {
    const FinalKey* e = table;
    while (e != table + N && e->final != final) {
        ++e;
    }
    if (e == table + N) {
        return false;
    }
    key = e->key;
    return true;
}

// The finals that name a key the same way after CSI and SS3.
constexpr FinalKey kLetterKeys[] = {
    {'A', Named::Up},   {'B', Named::Down}, {'C', Named::Right},        {'D', Named::Left},
    {'H', Named::Home}, {'F', Named::End},  {'E', Named::KeypadCentre}, {'P', Named::F1},
    {'Q', Named::F2},   {'R', Named::F3},   {'S', Named::F4},           {'Z', Named::ShiftTab},
};
// rxvt's lower-case finals: Shift (after CSI) or Ctrl (after SS3) with an arrow key.
constexpr FinalKey kRxvtArrows[] = {
    {'a', Named::Up}, {'b', Named::Down}, {'c', Named::Right}, {'d', Named::Left}};

// st with its keypad in numeric mode (another program may have left it so) sends editing
// strings for the editing keys: \E[P Del, \E[4h Ins, \E[M Ctrl-Del, \E[L Ctrl-Ins,
// \E[2K Shift-Del, \E[K Shift-End, \E[J Ctrl-End, \E[2J Shift-Home.
bool stEditingKey(const uint32_t* params, size_t paramCount, uint8_t final, Named& key,
                  uint8_t& modifiers) {
    uint32_t number = paramCount == 1 ? params[0] : 99;
    struct Entry {
        uint8_t final;
        uint8_t number;
        Named key;
        uint8_t modifiers;
    };
    // clang-format off
    static constexpr Entry kEntries[] = {
        {'P', 0, Named::Del, 0},
        {'h', 4, Named::Ins, 0},
        {'M', 0, Named::Del, kCtrl},
        {'L', 0, Named::Ins, kCtrl},
        {'K', 2, Named::Del, kShift},
        {'K', 0, Named::End, kShift},
        {'J', 0, Named::End, kCtrl},
        {'J', 2, Named::Home, kShift},
    };
    // clang-format on
    for (const Entry& e : kEntries) {
        if (e.final == final && e.number == number) {
            key = e.key;
            modifiers = e.modifiers;
            return true;
        }
    }
    return false;
}

// The keypad's keys other than its operators, as NumLock off gives them.
constexpr FinalKey kKeypadEditingKeys[] = {
    {'p', Named::Ins},  {'q', Named::End},          {'r', Named::Down},  {'s', Named::PgDn},
    {'t', Named::Left}, {'u', Named::KeypadCentre}, {'v', Named::Right}, {'w', Named::Home},
    {'x', Named::Up},   {'y', Named::PgUp},         {'n', Named::Del},
};

// kitty's number for a keypad operator (Enter, =, * + , - /) after SS3; 0 for another final.
uint32_t keypadOperator(uint8_t final) {
    switch (final) {
        case 'M': return kKittyKeypadEnter;
        case 'X': return kKittyKeypadEqual;
        case 'j': return kKittyKeypadMultiply;
        case 'k': return kKittyKeypadAdd;
        case 'l': return kKittyKeypadSeparator;
        case 'm': return kKittyKeypadSubtract;
        case 'o': return kKittyKeypadDivide;
        default: return 0;
    }
}

// SS3 with a keypad key, as the keypad sends it in application mode: its operators as
// characters; its other keys as the editing keys that NumLock off gives (st and rxvt send
// \EOx for keypad Up then; with NumLock on they send the digits themselves).
void keypadKey(uint8_t final, uint8_t modifiers, Event& event) {
    Named key = Named::F1;
    if (finalKey(kKeypadEditingKeys, final, key)) {
        event = named(key, modifiers);
        return;
    }
    uint32_t code = keypadOperator(final);
    platform::KeyCode pc{0, 0};
    if (code != 0 && characterKey(code, modifiers, pc)) {
        event = keyEvent(pc);
    }
}

// The Linux console's keypad in application mode (left so by another program) sends \EOP for
// NumLock and \EOQ, \EOR, \EOS for / * -: not F1..F4, which the console sends as \E[[A...
bool consoleKeypadKey(uint8_t final, Event& event) {
    uint32_t code = final == 'Q'   ? kKittyKeypadDivide
                    : final == 'R' ? kKittyKeypadMultiply
                    : final == 'S' ? kKittyKeypadSubtract
                                   : 0;
    if (final == 'P') {
        event = kNothing;
        return true;
    }
    platform::KeyCode pc{0, 0};
    if (code != 0 && characterKey(code, 0, pc)) {
        event = keyEvent(pc);
        return true;
    }
    return false;
}

// kitty numbers its private keys from 57344 (U+E000) on; those it sends are not text.
bool privateUse(uint32_t code) { return code >= 0xE000 && code <= 0xF8FF; }

// The key of a character code with its modifiers (kitty's CSI u, xterm's CSI 27 ~); nothing
// for one of kitty's private keys, refused for a character the PC cannot type.
Event codeKey(uint32_t code, uint8_t modifiers) {
    platform::KeyCode pc{0, 0};
    // kitty's keypad keys are numbered in the private-use area: keys, not characters.
    bool typed = code >= 0x80 && !privateUse(code) && (modifiers & (kAlt | kCtrl)) == 0;
    if (characterKey(code, modifiers, pc)) {
        return Event{Event::Key, pc, typed ? code : 0};
    }
    if (privateUse(code)) {
        return kNothing;
    }
    return Event{Event::Refused, {0, 0}, typed ? code : 0};
}

// `CSI n ~` and rxvt's `CSI n ^` (Ctrl), `CSI n $` (Shift) and `CSI n @` (both).
bool vt220Key(uint8_t final, uint32_t number, Family family, Named& key, uint8_t& modifiers) {
    if (final != '~' && final != '^' && final != '$' && final != '@') {
        return false;
    }
    if (final == '^' || final == '@') {
        modifiers |= kCtrl;
    }
    if (final == '$' || final == '@') {
        modifiers |= kShift;
    }
    return tildeKey(number, family, key, modifiers);
}

}  // namespace

bool escapePairKey(uint8_t second, Family family, Event& event) {
    if (second == '\t' && family == Family::Linux) {
        event = named(Named::ShiftTab, 0);
        return true;
    }
    if (second == 0x7F) {
        // Alt-Backspace where Alt sends Esc first (st, rxvt, VTE, konsole, xterm with
        // metaSendsEscape): undo.
        event = keyEvent(platform::kBackspaceKey.alt);
        return true;
    }
    return false;
}

Event csiKey(const uint32_t* params, size_t paramCount, uint8_t final, Family family,
             bool kittyAnswered) {
    uint8_t modifiers = paramCount >= 2 ? modifiersOf(params[1]) : 0;
    Named key = Named::F1;
    if (family == Family::St && stEditingKey(params, paramCount, final, key, modifiers)) {
        return named(key, modifiers);
    }
    if (final == 'P' && paramCount == 1 && params[0] == 0 && !kittyAnswered) {
        // A bare \E[P is F1 only from a terminal that speaks kitty's protocol (pushed once it
        // answered); before that it can only be st's Del under another TERM. Never Abort.
        return named(Named::Del, 0);
    }
    if (finalKey(kLetterKeys, final, key)) {
        return named(key, modifiers);
    }
    if (finalKey(kRxvtArrows, final, key)) {
        return named(key, kShift);
    }
    if (final == 'u') {
        return codeKey(params[0], modifiers);  // CSI code ; modifiers u (kitty)
    }
    if (final == '~' && params[0] == 27 && paramCount >= 3) {
        return codeKey(params[2], modifiers);  // CSI 27 ; modifiers ; code ~ (xterm's others)
    }
    if (vt220Key(final, params[0], family, key, modifiers)) {
        return named(key, modifiers);
    }
    return kNothing;
}

Event privateReport(uint8_t prefix, uint8_t final) {
    if (prefix == '?' && final == 'u') {
        return Event{Event::KittyFlags, {0, 0}};
    }
    if (prefix == '?' && final == 'c') {
        return Event{Event::DeviceAttributes, {0, 0}};
    }
    return kNothing;
}

Event ss3Key(uint8_t final, bool hasValue, uint32_t value, Family family) {
    uint8_t modifiers = hasValue ? modifiersOf(value) : 0;
    Event event = kNothing;
    Named key = Named::F1;
    if (family == Family::Linux && !hasValue && consoleKeypadKey(final, event)) {
        return event;
    }
    if (finalKey(kLetterKeys, final, key)) {
        return named(key, modifiers);
    }
    if (finalKey(kRxvtArrows, final, key)) {
        return named(key, kCtrl);
    }
    keypadKey(final, modifiers, event);
    return event;
}

Event consoleFunctionKey(uint8_t final) {
    if (final < 'A' || final > 'E') {
        return kNothing;
    }
    return named(static_cast<Named>(static_cast<uint8_t>(Named::F1) + (final - 'A')), 0);
}

}  // namespace keys
}  // namespace terminal
