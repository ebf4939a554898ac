// The key decoder: plain bytes, UTF-8, and the escape sequences of xterm and its followers,
// VT220/rxvt, konsole, kitty's CSI u and the Linux console, whatever TERM says; the few
// sequences that mean different keys in different terminals go by TERM's family.
#include "platform/terminal/KeyDecoder.h"

#include <string.h>

#include "platform/terminal/PcKeys.h"

namespace keys {
namespace {

using pckeys::Named;

constexpr uint8_t kEsc = 0x1B;
constexpr size_t kMaxParams = 8;
constexpr size_t kMaxSequence = 64;  // longer is not a key: dropped
constexpr uint32_t kMaxParamValue = 0xFFFFFF;

Event keyEvent(platform::KeyCode key) { return Event{Event::Key, key}; }
Event named(Named key, uint8_t modifiers) { return keyEvent(pckeys::namedKey(key, modifiers)); }
constexpr Event kNothing{Event::None, {0, 0}};
constexpr Event kRefused{Event::Refused, {0, 0}};
constexpr char kPasteStart[] = "\x1b[200~";
constexpr char kPasteEnd[] = "\x1b[201~";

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
        modifiers |= pckeys::kShift;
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
    if (family == Family::Linux && number == 32) {
        key = Named::F8;  // the kernel's own map numbers Shift-F8 as F18
    }
    modifiers |= pckeys::kShift;
    return true;
}

// The finals that name a key the same way after CSI and SS3.
bool letterKey(uint8_t final, Named& key) {
    switch (final) {
        case 'A': key = Named::Up; return true;
        case 'B': key = Named::Down; return true;
        case 'C': key = Named::Right; return true;
        case 'D': key = Named::Left; return true;
        case 'H': key = Named::Home; return true;
        case 'F': key = Named::End; return true;
        case 'E': key = Named::KeypadCentre; return true;
        case 'P': key = Named::F1; return true;
        case 'Q': key = Named::F2; return true;
        case 'R': key = Named::F3; return true;
        case 'S': key = Named::F4; return true;
        case 'Z': key = Named::ShiftTab; return true;
        default: return false;
    }
}

// rxvt's lower-case finals: Shift (after CSI) or Ctrl (after SS3) with an arrow key.
bool rxvtArrow(uint8_t final, Named& key) {
    switch (final) {
        case 'a': key = Named::Up; return true;
        case 'b': key = Named::Down; return true;
        case 'c': key = Named::Right; return true;
        case 'd': key = Named::Left; return true;
        default: return false;
    }
}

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
    static constexpr Entry kEntries[] = {
        {'P', 0, Named::Del, 0},
        {'h', 4, Named::Ins, 0},
        {'M', 0, Named::Del, pckeys::kCtrl},
        {'L', 0, Named::Ins, pckeys::kCtrl},
        {'K', 2, Named::Del, pckeys::kShift},
        {'K', 0, Named::End, pckeys::kShift},
        {'J', 0, Named::End, pckeys::kCtrl},
        {'J', 2, Named::Home, pckeys::kShift},
    };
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
bool keypadEditingKey(uint8_t final, Named& key) {
    switch (final) {
        case 'p': key = Named::Ins; return true;
        case 'q': key = Named::End; return true;
        case 'r': key = Named::Down; return true;
        case 's': key = Named::PgDn; return true;
        case 't': key = Named::Left; return true;
        case 'u': key = Named::KeypadCentre; return true;
        case 'v': key = Named::Right; return true;
        case 'w': key = Named::Home; return true;
        case 'x': key = Named::Up; return true;
        case 'y': key = Named::PgUp; return true;
        case 'n': key = Named::Del; return true;
        default: return false;
    }
}

// kitty's number for a keypad operator (Enter, =, * + , - /) after SS3; 0 for another final.
uint32_t keypadOperator(uint8_t final) {
    switch (final) {
        case 'M': return pckeys::kKittyKeypadEnter;
        case 'X': return pckeys::kKittyKeypadEqual;
        case 'j': return pckeys::kKittyKeypadMultiply;
        case 'k': return pckeys::kKittyKeypadAdd;
        case 'l': return pckeys::kKittyKeypadSeparator;
        case 'm': return pckeys::kKittyKeypadSubtract;
        case 'o': return pckeys::kKittyKeypadDivide;
        default: return 0;
    }
}

// SS3 with a keypad key, as the keypad sends it in application mode: its operators as
// characters; its other keys as the editing keys that NumLock off gives (st and rxvt send
// \EOx for keypad Up then; with NumLock on they send the digits themselves).
void keypadKey(uint8_t final, uint8_t modifiers, Event& event) {
    Named key = Named::F1;
    if (keypadEditingKey(final, key)) {
        event = named(key, modifiers);
        return;
    }
    uint32_t code = keypadOperator(final);
    platform::KeyCode pc{0, 0};
    if (code != 0 && pckeys::characterKey(code, modifiers, pc)) {
        event = keyEvent(pc);
    }
}

// The Linux console's keypad in application mode (left so by another program) sends \EOP for
// NumLock and \EOQ, \EOR, \EOS for / * -: not F1..F4, which the console sends as \E[[A...
bool consoleKeypadKey(uint8_t final, Event& event) {
    uint32_t code = final == 'Q'   ? pckeys::kKittyKeypadDivide
                    : final == 'R' ? pckeys::kKittyKeypadMultiply
                    : final == 'S' ? pckeys::kKittyKeypadSubtract
                                   : 0;
    if (final == 'P') {
        event = kNothing;
        return true;
    }
    platform::KeyCode pc{0, 0};
    if (code != 0 && pckeys::characterKey(code, 0, pc)) {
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
    bool typed =
        code >= 0x80 && !privateUse(code) && (modifiers & (pckeys::kAlt | pckeys::kCtrl)) == 0;
    if (pckeys::characterKey(code, modifiers, pc)) {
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
        modifiers |= pckeys::kCtrl;
    }
    if (final == '$' || final == '@') {
        modifiers |= pckeys::kShift;
    }
    return tildeKey(number, family, key, modifiers);
}

// A report after `CSI ?`: kitty's keyboard flags or the device attributes; other private
// sequences are nothing.
Event privateReport(uint8_t prefix, uint8_t final) {
    if (prefix == '?' && final == 'u') {
        return Event{Event::KittyFlags, {0, 0}};
    }
    if (prefix == '?' && final == 'c') {
        return Event{Event::DeviceAttributes, {0, 0}};
    }
    return kNothing;
}

// The parameters of a CSI sequence, taken as its bytes come: numbers separated by ';', each
// with kitty's alternate codes after ':', of which only the first number counts.
struct CsiParameters {
    uint32_t values[kMaxParams] = {};
    size_t count = 0;
    uint32_t value = 0;
    bool inSubParameter = false;

    // A digit, ';' or ':'; false for any other byte, which this leaves alone.
    bool take(uint8_t c) {
        if (c >= '0' && c <= '9') {
            if (!inSubParameter) {
                value = value * 10 + (c - '0');
                value = value > kMaxParamValue ? kMaxParamValue : value;
            }
            return true;
        }
        if (c == ';') {
            close();
            return true;
        }
        if (c == ':') {
            inSubParameter = true;
            return true;
        }
        return false;
    }
    // The number being read is complete (beyond kMaxParams it is dropped).
    void close() {
        if (count < kMaxParams) {
            values[count++] = value;
        }
        value = 0;
        inSubParameter = false;
    }
};

// The length of an escape sequence inside a paste, for the kinds escapeInPaste tells apart;
// 0 while it is not complete. A control string (OSC, DCS, ...) runs to BEL or ST.
size_t controlStringLength(const uint8_t* bytes, size_t count) {
    for (size_t i = 2; i < count; ++i) {
        if (bytes[i] == 0x07) {
            return i + 1;
        }
        if (bytes[i] == kEsc && i + 1 < count) {
            return bytes[i + 1] == '\\' ? i + 2 : i;  // ST, or a new sequence begins
        }
    }
    return 0;
}

// CSI and SS3 run to their final byte; a control or anything else breaks the sequence off
// before it.
size_t csiLength(const uint8_t* bytes, size_t count) {
    size_t i = 2;
    while (i < count && bytes[i] >= 0x20 && bytes[i] <= 0x3F) {
        ++i;  // parameters and intermediates
    }
    if (i == count) {
        return 0;
    }
    return bytes[i] >= 0x40 && bytes[i] <= 0x7E ? i + 1 : i;
}

// Other sequences run to their final after any intermediates.
size_t otherEscapeLength(const uint8_t* bytes, size_t count) {
    size_t i = 1;
    while (i < count && bytes[i] >= 0x20 && bytes[i] <= 0x2F) {
        ++i;
    }
    if (i == count) {
        return 0;
    }
    return bytes[i] >= 0x30 && bytes[i] <= 0x7E ? i + 1 : i;
}

// The bytes of a UTF-8 character by its first byte; 0 for a byte that cannot begin one.
size_t utf8Length(uint8_t lead) {
    if (lead >= 0xC2 && lead <= 0xDF) {
        return 2;
    }
    if (lead >= 0xE0 && lead <= 0xEF) {
        return 3;
    }
    return lead >= 0xF0 && lead <= 0xF4 ? 4 : 0;
}

// Whether `c` may follow as the `k`th byte of the character begun by `lead`: the second byte
// admits no overlong forms, no surrogates, nothing past U+10FFFF.
bool continues(uint8_t lead, size_t k, uint8_t c) {
    uint8_t low = 0x80;
    uint8_t high = 0xBF;
    if (k == 1) {
        low = lead == 0xE0 ? 0xA0 : lead == 0xF0 ? 0x90 : low;
        high = lead == 0xED ? 0x9F : lead == 0xF4 ? 0x8F : high;
    }
    return c >= low && c <= high;
}

}  // namespace

void KeyDecoder::push(const uint8_t* bytes, size_t n) {
    if (n > room()) {
        n = room();
    }
    memcpy(bytes_ + count_, bytes, n);
    count_ += n;
}

void KeyDecoder::consume(size_t n) {
    memmove(bytes_, bytes_ + n, count_ - n);
    count_ -= n;
}

Event KeyDecoder::next(uint32_t quietMs) {
    while (count_ > 0) {
        bool paste = pasting_ || startsPaste();
        Parse p = paste ? parsePaste() : parse();
        if (p.status == Parse::Incomplete) {
            delay_ = p.delay;
            if (quietMs < p.delay && count_ < kCapacity) {
                return kNothing;
            }
        }
        if (paste) {
            // The marks switch the mode; inside, a CR and the LF after it are one line end. The
            // start of an end mark whose rest never came ends the paste as its quiet does.
            bool ends = (p.status == Parse::Complete && p.length == sizeof kPasteEnd - 1 &&
                         memcmp(bytes_, kPasteEnd, p.length) == 0) ||
                        (p.status == Parse::Incomplete && p.delay == kPasteQuietMs);
            if (!pasting_) {
                pasting_ = true;
                pasted_ = 0;
            } else if (ends) {
                pasting_ = false;
            } else {
                pasted_ += p.length;
            }
            pasteAfterCr_ = bytes_[0] == '\r';
        }
        consume(p.length);
        if (p.event.kind == Event::KittyFlags) {
            kittyAnswered_ = true;
        }
        if (p.event.kind != Event::None) {
            return p.event;
        }
    }
    return kNothing;
}

KeyDecoder::Parse KeyDecoder::parse() const {
    uint8_t first = bytes_[0];
    if (first == kEsc) {
        return parseEscape();
    }
    if (first >= 0x80) {
        return parseUtf8();
    }
    return {Parse::Complete, 1, keyEvent(pckeys::byteKey(first)), 0};
}

KeyDecoder::Parse KeyDecoder::parseEscape() const {
    Event esc = keyEvent(pckeys::byteKey(kEsc));
    if (count_ == 1) {
        // A lone Esc, or the first byte of a sequence whose rest is on its way.
        return {Parse::Incomplete, 1, esc, escapeDelay_};
    }
    switch (bytes_[1]) {
        case '[': return parseCsi();
        case 'O': return parseSs3();
        case '\t':
            if (family_ == Family::Linux) {
                return {Parse::Complete, 2, named(Named::ShiftTab, 0), 0};
            }
            break;
        case 0x7F:
            // Alt-Backspace where Alt sends Esc first (st, rxvt, VTE, konsole, xterm with
            // metaSendsEscape): undo.
            return {Parse::Complete, 2, keyEvent(platform::KeyCode{0x00, 0x0E}), 0};
        default: break;
    }
    // Esc and then another key: the editor has no other Alt bindings to make of it.
    return {Parse::Complete, 1, esc, 0};
}

KeyDecoder::Parse KeyDecoder::parseCsi() const {
    if (count_ == 2) {
        return {Parse::Incomplete, 1, keyEvent(pckeys::byteKey(kEsc)), kSequenceTimeoutMs};
    }
    if (bytes_[2] == '[') {
        return parseConsoleFunctionKey();
    }
    size_t i = 2;
    uint8_t prefix = 0;
    if (bytes_[2] >= 0x3C && bytes_[2] <= 0x3F) {
        prefix = bytes_[2];
        ++i;
    }
    CsiParameters params;
    bool unknown = false;
    for (; i < count_; ++i) {
        uint8_t c = bytes_[i];
        if (i >= kMaxSequence) {
            return {Parse::Complete, i, kNothing, 0};
        }
        if (params.take(c)) {
            continue;
        }
        if (c == '$' || (c >= 0x40 && c <= 0x7E)) {
            params.close();
            if (unknown) {
                return {Parse::Complete, i + 1, kNothing, 0};
            }
            return csiMeaning(i + 1, prefix, params.values, params.count, c);
        }
        if (c < 0x20 || c > 0x3F) {
            // A control byte breaks the sequence off; it is a key of its own.
            return {Parse::Complete, i, kNothing, 0};
        }
        unknown = true;  // intermediates or markers no key uses
    }
    return {Parse::Incomplete, count_, kNothing, kSequenceTimeoutMs};
}

// The Linux console's F1..F5: \E[[A .. \E[[E.
KeyDecoder::Parse KeyDecoder::parseConsoleFunctionKey() const {
    if (count_ == 3) {
        return {Parse::Incomplete, 3, kNothing, kSequenceTimeoutMs};
    }
    uint8_t final = bytes_[3];
    if (final < 0x20 || final >= 0x7F) {
        return {Parse::Complete, 3, kNothing, 0};
    }
    bool known = final >= 'A' && final <= 'E';
    return {Parse::Complete, 4,
            known ? named(static_cast<Named>(static_cast<uint8_t>(Named::F1) + (final - 'A')), 0)
                  : kNothing,
            0};
}

KeyDecoder::Parse KeyDecoder::csiMeaning(size_t length, uint8_t prefix, const uint32_t* params,
                                         size_t paramCount, uint8_t final) const {
    if (prefix != 0) {
        return {Parse::Complete, length, privateReport(prefix, final), 0};
    }
    return {Parse::Complete, length, csiKey(params, paramCount, final), 0};
}

Event KeyDecoder::csiKey(const uint32_t* params, size_t paramCount, uint8_t final) const {
    uint8_t modifiers = paramCount >= 2 ? modifiersOf(params[1]) : 0;
    Named key = Named::F1;
    if (family_ == Family::St && stEditingKey(params, paramCount, final, key, modifiers)) {
        return named(key, modifiers);
    }
    if (final == 'P' && paramCount == 1 && params[0] == 0 && !kittyAnswered_) {
        // A bare \E[P is F1 only from a terminal that speaks kitty's protocol (pushed once it
        // answered); before that it can only be st's Del under another TERM. Never Abort.
        return named(Named::Del, 0);
    }
    if (letterKey(final, key)) {
        return named(key, modifiers);
    }
    if (rxvtArrow(final, key)) {
        return named(key, pckeys::kShift);
    }
    if (final == 'u') {
        return codeKey(params[0], modifiers);  // CSI code ; modifiers u (kitty)
    }
    if (final == '~' && params[0] == 27 && paramCount >= 3) {
        return codeKey(params[2], modifiers);  // CSI 27 ; modifiers ; code ~ (xterm's others)
    }
    if (vt220Key(final, params[0], family_, key, modifiers)) {
        return named(key, modifiers);
    }
    return kNothing;
}

KeyDecoder::Parse KeyDecoder::parseSs3() const {
    if (count_ == 2) {
        return {Parse::Incomplete, 1, keyEvent(pckeys::byteKey(kEsc)), kSequenceTimeoutMs};
    }
    uint32_t value = 0;
    bool hasValue = false;
    for (size_t i = 2; i < count_; ++i) {
        uint8_t c = bytes_[i];
        if (i >= kMaxSequence) {
            return {Parse::Complete, i, kNothing, 0};
        }
        if (c >= '0' && c <= '9') {
            value = value * 10 + (c - '0');
            value = value > kMaxParamValue ? kMaxParamValue : value;
            hasValue = true;
        } else if (c == ';') {
            value = 0;  // konsole's \EO5P and the rarer \EO1;5P: the last number is the modifier
        } else if (c >= 0x40 && c <= 0x7E) {
            return {Parse::Complete, i + 1, ss3Key(c, hasValue, value), 0};
        } else {
            return {Parse::Complete, i, kNothing, 0};
        }
    }
    return {Parse::Incomplete, count_, kNothing, kSequenceTimeoutMs};
}

Event KeyDecoder::ss3Key(uint8_t final, bool hasValue, uint32_t value) const {
    uint8_t modifiers = hasValue ? modifiersOf(value) : 0;
    Event event = kNothing;
    Named key = Named::F1;
    if (family_ == Family::Linux && !hasValue && consoleKeypadKey(final, event)) {
        return event;
    }
    if (letterKey(final, key)) {
        return named(key, modifiers);
    }
    if (rxvtArrow(final, key)) {
        return named(key, pckeys::kCtrl);
    }
    keypadKey(final, modifiers, event);
    return event;
}

bool KeyDecoder::startsPaste() const {
    return count_ >= sizeof kPasteStart - 1 &&
           memcmp(bytes_, kPasteStart, sizeof kPasteStart - 1) == 0;
}

// One step inside a paste (or its start mark): printable characters and UTF-8 as typed, TAB,
// CR, LF and CR LF as Enter; other controls and every escape sequence are dropped whole.
KeyDecoder::Parse KeyDecoder::parsePaste() const {
    if (!pasting_) {
        return {Parse::Complete, sizeof kPasteStart - 1, kNothing, 0};
    }
    uint8_t first = bytes_[0];
    if (first == kEsc) {
        size_t length = escapeInPaste();
        if (length == 0) {
            // The start of the end mark (a slow link may split it) waits for its rest as long
            // as the paste may be quiet; another sequence as long as a key's.
            bool endMark = count_ < sizeof kPasteEnd - 1 && memcmp(bytes_, kPasteEnd, count_) == 0;
            return {Parse::Incomplete, count_, kNothing,
                    endMark ? kPasteQuietMs : kSequenceTimeoutMs};
        }
        return {Parse::Complete, length, kNothing, 0};
    }
    if (pasted_ >= kPasteLimit) {
        return {Parse::Complete, 1, kNothing, 0};  // more than any text holds: dropped to its end
    }
    if (first >= 0x80) {
        return parseUtf8();
    }
    if (first == '\r' || (first == '\n' && !pasteAfterCr_)) {
        return {Parse::Complete, 1, keyEvent(pckeys::byteKey('\r')), 0};
    }
    if (first == '\t' || (first >= 0x20 && first < 0x7F)) {
        return {Parse::Complete, 1, keyEvent(pckeys::byteKey(first)), 0};
    }
    return {Parse::Complete, 1, kNothing, 0};
}

// The length of the escape sequence at the start of the bytes, inside a paste; 0 while it may
// still be the paste's end mark or is not complete. Control strings (OSC, DCS, ...) run to BEL
// or ST; CSI and SS3 to their final byte; others to their final after any intermediates.
size_t KeyDecoder::escapeInPaste() const {
    size_t mark = sizeof kPasteEnd - 1;
    if (count_ < mark && memcmp(bytes_, kPasteEnd, count_) == 0) {
        return 0;
    }
    if (count_ >= mark && memcmp(bytes_, kPasteEnd, mark) == 0) {
        return mark;
    }
    if (count_ < 2) {
        return 0;
    }
    uint8_t kind = bytes_[1];
    if (kind == ']' || kind == 'P' || kind == 'X' || kind == '^' || kind == '_') {
        return controlStringLength(bytes_, count_);
    }
    if (kind == '[' || kind == 'O') {
        return csiLength(bytes_, count_);
    }
    if (kind < 0x20 || kind > 0x7E) {
        return 1;  // a lone ESC
    }
    return otherEscapeLength(bytes_, count_);
}

KeyDecoder::Parse KeyDecoder::parseUtf8() const {
    uint8_t lead = bytes_[0];
    size_t need = utf8Length(lead);
    if (need == 0) {
        return {Parse::Complete, 1, kRefused, 0};
    }
    uint32_t code = lead & (0x7Fu >> need);  // 5, 4 or 3 bits
    for (size_t k = 1; k < need; ++k) {
        if (k >= count_) {
            return {Parse::Incomplete, count_, kRefused, kSequenceTimeoutMs};
        }
        uint8_t c = bytes_[k];
        if (!continues(lead, k, c)) {
            return {Parse::Complete, k, kRefused, 0};
        }
        code = code << 6 | (c & 0x3Fu);
    }
    platform::KeyCode pc{0, 0};
    if (pckeys::characterKey(code, 0, pc)) {
        return {Parse::Complete, need, Event{Event::Key, pc, code}, 0};
    }
    return {Parse::Complete, need, Event{Event::Refused, {0, 0}, code}, 0};
}

}  // namespace keys
