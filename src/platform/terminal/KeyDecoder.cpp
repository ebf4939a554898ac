// The key decoder: plain bytes, UTF-8, escape sequences framed (their meanings are in
// KeyMeanings.cpp), the waits for the rest of a sequence, and bracketed pastes.
#include "platform/terminal/KeyDecoder.h"

#include <string.h>

#include "charset/Ascii.h"
#include "charset/Utf8.h"
#include "platform/terminal/PcKeys.h"

namespace terminal {
namespace keys {
namespace {

constexpr size_t kMaxParams = 8;
constexpr size_t kMaxSequence = 64;  // longer is not a key: dropped
constexpr uint32_t kMaxParamValue = 0xFFFFFF;

constexpr Event kRefused{Event::Refused, {0, 0}};
constexpr char kPasteStart[] = "\x1b[200~";
constexpr char kPasteEnd[] = "\x1b[201~";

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

}  // namespace

void KeyDecoder::push(const uint8_t* bytes, size_t n) {
    if (n > room()) {
        n = room();
    }
    if (start_ + count_ + n > kCapacity) {
        memmove(buffer_, buffer_ + start_, count_);
        start_ = 0;
    }
    memcpy(buffer_ + start_ + count_, bytes, n);
    count_ += n;
}

void KeyDecoder::consume(size_t n) {
    start_ = count_ == n ? 0 : start_ + n;
    count_ -= n;
}

Event KeyDecoder::endPaste() {
    pasting_ = false;
    pasteEnded_ = false;
    return Event{Event::Paste, {0, 0}};
}

// The marks switch the mode; inside, text is gathered. The start of an end mark whose rest
// never came ends the paste as its quiet does. True when the step ends the paste.
bool KeyDecoder::takePasteStep(const Parse& p) {
    bool ends = (p.status == Parse::Complete && p.length == sizeof kPasteEnd - 1 &&
                 memcmp(held(), kPasteEnd, p.length) == 0) ||
                (p.status == Parse::Incomplete && p.delay == kPasteQuietMs);
    if (!pasting_) {
        pasting_ = true;
        pasted_ = 0;
        paste_.clear();
        return false;
    }
    if (ends) {
        return true;
    }
    pasted_ += p.length;
    if (p.text) {
        paste_.append(reinterpret_cast<const char*>(held()), p.length);
    }
    return false;
}

Event KeyDecoder::next(uint32_t quietMs) {
    if (pasteEnded_) {
        return endPaste();
    }
    while (count_ > 0) {
        bool paste = pasting_ || startsPaste();
        Parse p = paste ? parsePaste() : parse();
        if (p.status == Parse::Incomplete) {
            delay_ = p.delay;
            if (quietMs < p.delay && count_ < kCapacity) {
                return kNothing;
            }
        }
        if (paste && takePasteStep(p)) {
            consume(p.length);
            return endPaste();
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
    uint8_t first = held()[0];
    if (first == kEsc) {
        return parseEscape();
    }
    if (first >= 0x80) {
        return parseUtf8();
    }
    return {Parse::Complete, 1, keyEvent(byteKey(first)), 0};
}

KeyDecoder::Parse KeyDecoder::parseEscape() const {
    Event esc = keyEvent(byteKey(kEsc));
    if (count_ == 1) {
        // A lone Esc, or the first byte of a sequence whose rest is on its way.
        return {Parse::Incomplete, 1, esc, escapeDelay_};
    }
    if (held()[1] == '[') {
        return parseCsi();
    }
    if (held()[1] == 'O') {
        return parseSs3();
    }
    Event pair = kNothing;
    if (escapePairKey(held()[1], family_, pair)) {
        return {Parse::Complete, 2, pair, 0};
    }
    // Esc and then another key: the editor has no other Alt bindings to make of it.
    return {Parse::Complete, 1, esc, 0};
}

KeyDecoder::Parse KeyDecoder::parseCsi() const {
    if (count_ == 2) {
        return {Parse::Incomplete, 1, keyEvent(byteKey(kEsc)), kSequenceTimeoutMs};
    }
    if (held()[2] == '[') {
        return parseConsoleFunctionKey();
    }
    size_t i = 2;
    uint8_t prefix = 0;
    if (held()[2] >= 0x3C && held()[2] <= 0x3F) {
        prefix = held()[2];
        ++i;
    }
    CsiParameters params;
    bool unknown = false;
    for (; i < count_; ++i) {
        uint8_t c = held()[i];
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
    uint8_t final = held()[3];
    if (final < 0x20 || final >= 0x7F) {
        return {Parse::Complete, 3, kNothing, 0};
    }
    return {Parse::Complete, 4, consoleFunctionKey(final), 0};
}

KeyDecoder::Parse KeyDecoder::csiMeaning(size_t length, uint8_t prefix, const uint32_t* params,
                                         size_t paramCount, uint8_t final) const {
    if (prefix != 0) {
        return {Parse::Complete, length, privateReport(prefix, final), 0};
    }
    return {Parse::Complete, length, csiKey(params, paramCount, final, family_, kittyAnswered_), 0};
}

KeyDecoder::Parse KeyDecoder::parseSs3() const {
    if (count_ == 2) {
        return {Parse::Incomplete, 1, keyEvent(byteKey(kEsc)), kSequenceTimeoutMs};
    }
    uint32_t value = 0;
    bool hasValue = false;
    for (size_t i = 2; i < count_; ++i) {
        uint8_t c = held()[i];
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
            return {Parse::Complete, i + 1, ss3Key(c, hasValue, value, family_), 0};
        } else {
            return {Parse::Complete, i, kNothing, 0};
        }
    }
    return {Parse::Incomplete, count_, kNothing, kSequenceTimeoutMs};
}

bool KeyDecoder::startsPaste() const {
    return count_ >= sizeof kPasteStart - 1 &&
           memcmp(held(), kPasteStart, sizeof kPasteStart - 1) == 0;
}

// One step inside a paste (or its start mark): printable characters, UTF-8, TAB, CR and LF are
// text; other controls and every escape sequence are dropped whole.
KeyDecoder::Parse KeyDecoder::parsePaste() const {
    if (!pasting_) {
        return {Parse::Complete, sizeof kPasteStart - 1, kNothing, 0};
    }
    uint8_t first = held()[0];
    if (first == kEsc) {
        size_t length = escapeInPaste();
        if (length == 0) {
            // The start of the end mark (a slow link may split it) waits for its rest as long
            // as the paste may be quiet; another sequence as long as a key's.
            bool endMark = count_ < sizeof kPasteEnd - 1 && memcmp(held(), kPasteEnd, count_) == 0;
            return {Parse::Incomplete, count_, kNothing,
                    endMark ? kPasteQuietMs : kSequenceTimeoutMs};
        }
        return {Parse::Complete, length, kNothing, 0};
    }
    if (pasted_ >= kPasteLimit) {
        return {Parse::Complete, 1, kNothing, 0};  // more than any text holds: dropped to its end
    }
    if (first >= 0x80) {
        Parse p = parseUtf8();
        p.text = p.status == Parse::Complete && p.event.codePoint != 0 &&
                 paste_.size() + p.length <= kPasteLimit;
        p.event = kNothing;
        return p;
    }
    bool text = first == '\r' || first == '\n' || first == '\t' || (first >= 0x20 && first < 0x7F);
    return {Parse::Complete, 1, kNothing, 0, text};
}

// The length of the escape sequence at the start of the bytes, inside a paste; 0 while it may
// still be the paste's end mark or is not complete. Control strings (OSC, DCS, ...) run to BEL
// or ST; CSI and SS3 to their final byte; others to their final after any intermediates.
size_t KeyDecoder::escapeInPaste() const {
    size_t mark = sizeof kPasteEnd - 1;
    if (count_ < mark && memcmp(held(), kPasteEnd, count_) == 0) {
        return 0;
    }
    if (count_ >= mark && memcmp(held(), kPasteEnd, mark) == 0) {
        return mark;
    }
    if (count_ < 2) {
        return 0;
    }
    uint8_t kind = held()[1];
    if (kind == ']' || kind == 'P' || kind == 'X' || kind == '^' || kind == '_') {
        return controlStringLength(held(), count_);
    }
    if (kind == '[' || kind == 'O') {
        return csiLength(held(), count_);
    }
    if (kind < 0x20 || kind > 0x7E) {
        return 1;  // a lone ESC
    }
    return otherEscapeLength(held(), count_);
}

// A character typed as UTF-8. Bytes that are not one are refused up to the first that cannot
// belong to it, which is looked at again.
KeyDecoder::Parse KeyDecoder::parseUtf8() const {
    Utf8Decoder decoder;
    for (size_t k = 0; k < count_; ++k) {
        Utf8Decoder::Step step = decoder.feed(held()[k]);
        if (step == Utf8Decoder::Invalid) {
            return {Parse::Complete, k > 0 ? k : 1, kRefused, 0};
        }
        if (step == Utf8Decoder::Complete) {
            uint32_t code = decoder.codePoint;
            platform::KeyCode pc{0, 0};
            Event event = characterKey(code, 0, pc) ? Event{Event::Key, pc, code}
                                                    : Event{Event::Refused, {0, 0}, code};
            return {Parse::Complete, k + 1, event, 0};
        }
    }
    return {Parse::Incomplete, count_, kRefused, kSequenceTimeoutMs};
}

size_t pastedKey(const uint8_t* text, size_t left, Event& event) {
    uint8_t first = text[0];
    if (first == '\r' || first == '\n') {
        event = keyEvent(byteKey('\r'));
        return first == '\r' && left > 1 && text[1] == '\n' ? 2 : 1;
    }
    if (first < 0x80) {
        event =
            first == '\t' || (first >= 0x20 && first < 0x7F) ? keyEvent(byteKey(first)) : kNothing;
        return 1;
    }
    Utf8Decoder decoder;
    for (size_t k = 0; k < left; ++k) {
        Utf8Decoder::Step step = decoder.feed(text[k]);
        if (step == Utf8Decoder::Invalid) {
            event = kNothing;
            return k > 0 ? k : 1;
        }
        if (step == Utf8Decoder::Complete) {
            uint32_t code = decoder.codePoint;
            platform::KeyCode pc{0, 0};
            event = characterKey(code, 0, pc) ? Event{Event::Key, pc, code}
                                              : Event{Event::Refused, {0, 0}, code};
            return k + 1;
        }
    }
    event = kNothing;
    return left;
}

}  // namespace keys
}  // namespace terminal
