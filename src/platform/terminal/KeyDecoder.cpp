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
        uint32_t number;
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

// SS3 with a keypad key, as the keypad sends it in application mode: its operators as
// characters; its other keys as the editing keys that NumLock off gives (st and rxvt send
// \EOx for keypad Up then; with NumLock on they send the digits themselves).
void keypadKey(uint8_t final, uint8_t modifiers, Event& event) {
    switch (final) {
        case 'p': event = named(Named::Ins, modifiers); return;
        case 'q': event = named(Named::End, modifiers); return;
        case 'r': event = named(Named::Down, modifiers); return;
        case 's': event = named(Named::PgDn, modifiers); return;
        case 't': event = named(Named::Left, modifiers); return;
        case 'u': event = named(Named::KeypadCentre, modifiers); return;
        case 'v': event = named(Named::Right, modifiers); return;
        case 'w': event = named(Named::Home, modifiers); return;
        case 'x': event = named(Named::Up, modifiers); return;
        case 'y': event = named(Named::PgUp, modifiers); return;
        case 'n': event = named(Named::Del, modifiers); return;
        default: break;
    }
    // kitty's keypad numbers, which characterKey knows: Enter, =, * + , - . /
    uint32_t code = final == 'M'   ? 57414
                    : final == 'X' ? 57415
                    : final == 'j' ? 57411
                    : final == 'k' ? 57413
                    : final == 'l' ? 57416
                    : final == 'm' ? 57412
                    : final == 'o' ? 57410
                                   : 0;
    platform::KeyCode pc{0, 0};
    if (code != 0 && pckeys::characterKey(code, modifiers, pc)) {
        event = keyEvent(pc);
    }
}

// The Linux console's keypad in application mode (left so by another program) sends \EOP for
// NumLock and \EOQ, \EOR, \EOS for / * -: not F1..F4, which the console sends as \E[[A...
bool consoleKeypadKey(uint8_t final, Event& event) {
    uint32_t code = final == 'Q' ? 57410 : final == 'R' ? 57411 : final == 'S' ? 57412 : 0;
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
            // The marks switch the mode; inside, a CR and the LF after it are one line end.
            if (!pasting_) {
                pasting_ = true;
                pasted_ = 0;
            } else if (p.status == Parse::Complete && p.length == sizeof kPasteEnd - 1 &&
                       memcmp(bytes_, kPasteEnd, p.length) == 0) {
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
        default: break;
    }
    // Esc and then another key: the editor has no Alt bindings to make of it.
    return {Parse::Complete, 1, esc, 0};
}

KeyDecoder::Parse KeyDecoder::parseCsi() const {
    if (count_ == 2) {
        return {Parse::Incomplete, 1, keyEvent(pckeys::byteKey(kEsc)), kSequenceTimeoutMs};
    }
    size_t i = 2;
    if (bytes_[2] == '[') {  // the Linux console's F1..F5: \E[[A .. \E[[E
        if (count_ == 3) {
            return {Parse::Incomplete, 3, kNothing, kSequenceTimeoutMs};
        }
        uint8_t final = bytes_[3];
        if (final < 0x20 || final >= 0x7F) {
            return {Parse::Complete, 3, kNothing, 0};
        }
        bool known = final >= 'A' && final <= 'E';
        return {Parse::Complete, 4,
                known
                    ? named(static_cast<Named>(static_cast<uint8_t>(Named::F1) + (final - 'A')), 0)
                    : kNothing,
                0};
    }
    uint8_t prefix = 0;
    if (bytes_[2] >= 0x3C && bytes_[2] <= 0x3F) {
        prefix = bytes_[2];
        ++i;
    }
    uint32_t params[kMaxParams] = {};
    size_t paramCount = 0;
    uint32_t value = 0;
    bool inSubParameter = false;
    bool unknown = false;
    for (; i < count_; ++i) {
        uint8_t c = bytes_[i];
        if (i >= kMaxSequence) {
            return {Parse::Complete, i, kNothing, 0};
        }
        if (c >= '0' && c <= '9') {
            if (!inSubParameter) {
                value = value * 10 + (c - '0');
                value = value > kMaxParamValue ? kMaxParamValue : value;
            }
        } else if (c == ';') {
            if (paramCount < kMaxParams) {
                params[paramCount++] = value;
            }
            value = 0;
            inSubParameter = false;
        } else if (c == ':') {
            inSubParameter = true;  // kitty's alternate key codes: only the first counts
        } else if (c == '$' || (c >= 0x40 && c <= 0x7E)) {
            if (paramCount < kMaxParams) {
                params[paramCount++] = value;
            }
            if (unknown) {
                return {Parse::Complete, i + 1, kNothing, 0};
            }
            return csiMeaning(i + 1, prefix, params, paramCount, c);
        } else if (c >= 0x20 && c <= 0x3F) {
            unknown = true;  // intermediates or markers no key uses
        } else {
            // A control byte breaks the sequence off; it is a key of its own.
            return {Parse::Complete, i, kNothing, 0};
        }
    }
    return {Parse::Incomplete, count_, kNothing, kSequenceTimeoutMs};
}

KeyDecoder::Parse KeyDecoder::csiMeaning(size_t length, uint8_t prefix, const uint32_t* params,
                                         size_t paramCount, uint8_t final) const {
    Parse dropped{Parse::Complete, length, kNothing, 0};
    if (prefix == '?') {
        if (final == 'u') {
            return {Parse::Complete, length, Event{Event::KittyFlags, {0, 0}}, 0};
        }
        if (final == 'c') {
            return {Parse::Complete, length, Event{Event::DeviceAttributes, {0, 0}}, 0};
        }
        return dropped;
    }
    if (prefix != 0) {
        return dropped;
    }
    uint8_t modifiers = paramCount >= 2 ? modifiersOf(params[1]) : 0;
    Named key = Named::F1;
    if (family_ == Family::St && stEditingKey(params, paramCount, final, key, modifiers)) {
        return {Parse::Complete, length, named(key, modifiers), 0};
    }
    if (final == 'P' && paramCount == 1 && params[0] == 0 && !kittyAnswered_) {
        // A bare \E[P is F1 only from a terminal that speaks kitty's protocol (pushed once it
        // answered); before that it can only be st's Del under another TERM. Never Abort.
        return {Parse::Complete, length, named(Named::Del, 0), 0};
    }
    if (letterKey(final, key)) {
        return {Parse::Complete, length, named(key, modifiers), 0};
    }
    if (rxvtArrow(final, key)) {
        return {Parse::Complete, length, named(key, pckeys::kShift), 0};
    }
    if (final == 'u' || (final == '~' && params[0] == 27 && paramCount >= 3)) {
        // CSI code ; modifiers u (kitty), CSI 27 ; modifiers ; code ~ (xterm's other keys)
        uint32_t code = final == 'u' ? params[0] : params[2];
        platform::KeyCode pc{0, 0};
        if (pckeys::characterKey(code, modifiers, pc)) {
            return {Parse::Complete, length, keyEvent(pc), 0};
        }
        return {Parse::Complete, length, privateUse(code) ? kNothing : kRefused, 0};
    }
    if (final == '~' || final == '^' || final == '$' || final == '@') {
        if (final == '^' || final == '@') {
            modifiers |= pckeys::kCtrl;
        }
        if (final == '$' || final == '@') {
            modifiers |= pckeys::kShift;
        }
        if (tildeKey(params[0], family_, key, modifiers)) {
            return {Parse::Complete, length, named(key, modifiers), 0};
        }
    }
    return dropped;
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
            uint8_t modifiers = hasValue ? modifiersOf(value) : 0;
            Event event = kNothing;
            Named key = Named::F1;
            if (family_ == Family::Linux && !hasValue && consoleKeypadKey(c, event)) {
                return {Parse::Complete, i + 1, event, 0};
            }
            if (letterKey(c, key)) {
                event = named(key, modifiers);
            } else if (rxvtArrow(c, key)) {
                event = named(key, pckeys::kCtrl);
            } else {
                keypadKey(c, modifiers, event);
            }
            return {Parse::Complete, i + 1, event, 0};
        } else {
            return {Parse::Complete, i, kNothing, 0};
        }
    }
    return {Parse::Incomplete, count_, kNothing, kSequenceTimeoutMs};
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
            return {Parse::Incomplete, count_, kNothing, kSequenceTimeoutMs};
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
        for (size_t i = 2; i < count_; ++i) {
            if (bytes_[i] == 0x07) {
                return i + 1;
            }
            if (bytes_[i] == kEsc && i + 1 < count_) {
                return bytes_[i + 1] == '\\' ? i + 2 : i;  // ST, or a new sequence begins
            }
        }
        return 0;
    }
    size_t i = 2;
    if (kind == '[' || kind == 'O') {
        while (i < count_ && bytes_[i] >= 0x20 && bytes_[i] <= 0x3F) {
            ++i;  // parameters and intermediates
        }
        if (i == count_) {
            return 0;
        }
        // The final byte; a control or anything else breaks the sequence off before it.
        return bytes_[i] >= 0x40 && bytes_[i] <= 0x7E ? i + 1 : i;
    }
    if (kind < 0x20 || kind > 0x7E) {
        return 1;  // a lone ESC
    }
    i = 1;
    while (i < count_ && bytes_[i] >= 0x20 && bytes_[i] <= 0x2F) {
        ++i;
    }
    if (i == count_) {
        return 0;
    }
    return bytes_[i] >= 0x30 && bytes_[i] <= 0x7E ? i + 1 : i;
}

KeyDecoder::Parse KeyDecoder::parseUtf8() const {
    uint8_t lead = bytes_[0];
    size_t need = lead >= 0xC2 && lead <= 0xDF   ? 2
                  : lead >= 0xE0 && lead <= 0xEF ? 3
                  : lead >= 0xF0 && lead <= 0xF4 ? 4
                                                 : 0;
    if (need == 0) {
        return {Parse::Complete, 1, kRefused, 0};
    }
    uint32_t code = lead & (need == 2 ? 0x1Fu : need == 3 ? 0x0Fu : 0x07u);
    for (size_t k = 1; k < need; ++k) {
        if (k >= count_) {
            return {Parse::Incomplete, count_, kRefused, kSequenceTimeoutMs};
        }
        uint8_t c = bytes_[k];
        uint8_t low = 0x80;
        uint8_t high = 0xBF;
        if (k == 1) {  // no overlong forms, no surrogates, nothing past U+10FFFF
            low = lead == 0xE0 ? 0xA0 : lead == 0xF0 ? 0x90 : low;
            high = lead == 0xED ? 0x9F : lead == 0xF4 ? 0x8F : high;
        }
        if (c < low || c > high) {
            return {Parse::Complete, k, kRefused, 0};
        }
        code = code << 6 | (c & 0x3Fu);
    }
    platform::KeyCode pc{0, 0};
    if (pckeys::characterKey(code, 0, pc)) {
        return {Parse::Complete, need, keyEvent(pc), 0};
    }
    return {Parse::Complete, need, kRefused, 0};
}

}  // namespace keys
