// CGA attribute bytes as SGR sequences, whole or as the change from one to another.
#include "platform/terminal/Sgr.h"

#include <string.h>

#include "platform/terminal/Digits.h"

namespace terminal {
namespace writer {
namespace {

// The PC's colour order (blue is 1, red 4) in ANSI's (red is 1, blue 4).
constexpr uint8_t kAnsiOfCga[8] = {0, 4, 2, 6, 1, 5, 3, 7};

// An SGR sequence or its parameters, built on the stack: an attribute change is made for
// nearly every run of cells painted.
struct SgrBytes {
    char text[kMostSgrBytes];
    size_t size = 0;

    void add(const char* bytes, size_t n) {
        memcpy(text + size, bytes, n);
        size += n;
    }
    void number(unsigned value) { size += writeDigits(text + size, value); }
};

void addPart(SgrBytes& parts, unsigned value) {
    if (parts.size != 0) {
        parts.text[parts.size++] = ';';
    }
    parts.number(value);
}

bool bright(uint8_t attribute) { return (attribute & 0x08) != 0; }
bool blinking(uint8_t attribute) { return (attribute & 0x80) != 0; }

unsigned foregroundCode(uint8_t attribute, Style style) {
    unsigned base = bright(attribute) && style.colours == Colours::Sixteen ? 90u : 30u;
    return base + kAnsiOfCga[attribute & 0x07];
}

unsigned backgroundCode(uint8_t attribute) { return 40u + kAnsiOfCga[(attribute >> 4) & 0x07]; }

// The parts that turn `from` into `to` on a colour terminal; empty `parts` with false when
// only a reset can do it.
bool colourChange(uint8_t from, uint8_t to, Style style, SgrBytes& parts) {
    if (to == 0x07) {
        return false;  // back to the terminal's own colours: SGR 0 says it shortest
    }
    bool fromDefault = from == 0x07;
    if (style.colours == Colours::EightWithBold && bright(from) != bright(to)) {
        addPart(parts, bright(to) ? 1u : 22u);
    }
    if (fromDefault || foregroundCode(from, style) != foregroundCode(to, style)) {
        addPart(parts, foregroundCode(to, style));
    }
    if (fromDefault || backgroundCode(from) != backgroundCode(to)) {
        addPart(parts, backgroundCode(to));
    }
    if (blinking(from) != blinking(to)) {
        addPart(parts, blinking(to) ? 5u : 25u);
    }
    return true;
}

// The monochrome family may not know the SGR codes that turn one thing off: only additions.
bool monochromeChange(uint8_t from, uint8_t to, SgrBytes& parts) {
    uint8_t was = monochromeLook(from);
    uint8_t now = monochromeLook(to);
    if ((was & ~now) != 0) {
        return false;
    }
    uint8_t added = static_cast<uint8_t>(now & ~was);
    if ((added & kBold) != 0) {
        addPart(parts, 1u);
    }
    if ((added & kReverse) != 0) {
        addPart(parts, 7u);
    }
    if ((added & kBlink) != 0) {
        addPart(parts, 5u);
    }
    return true;
}

}  // namespace

size_t writeSgrFor(char* out, uint8_t attribute, Style style) {
    SgrBytes sgr;
    sgr.add("\x1b[0", 3);
    if (style.colours == Colours::Monochrome) {
        uint8_t l = monochromeLook(attribute);
        if ((l & kBold) != 0) {
            sgr.add(";1", 2);
        }
        if ((l & kReverse) != 0) {
            sgr.add(";7", 2);
        }
        if ((l & kBlink) != 0) {
            sgr.add(";5", 2);
        }
    } else if (attribute != 0x07) {
        if (bright(attribute) && style.colours == Colours::EightWithBold) {
            sgr.add(";1", 2);
        }
        sgr.add(";", 1);
        sgr.number(foregroundCode(attribute, style));
        sgr.add(";", 1);
        sgr.number(backgroundCode(attribute));
        if (blinking(attribute)) {
            sgr.add(";5", 2);
        }
    }
    sgr.add("m", 1);
    memcpy(out, sgr.text, sgr.size);
    return sgr.size;
}

size_t writeSgrChange(char* out, uint8_t from, uint8_t to, Style style) {
    if (look(from, style) == look(to, style)) {
        return 0;
    }
    size_t whole = writeSgrFor(out, to, style);
    SgrBytes parts;
    bool possible = style.colours == Colours::Monochrome ? monochromeChange(from, to, parts)
                                                         : colourChange(from, to, style, parts);
    if (!possible || parts.size + 3 >= whole) {
        return whole;
    }
    out[0] = '\x1b';
    out[1] = '[';
    memcpy(out + 2, parts.text, parts.size);
    out[parts.size + 2] = 'm';
    return parts.size + 3;
}

std::string sgrFor(uint8_t attribute, Style style) {
    char text[kMostSgrBytes];
    return std::string(text, writeSgrFor(text, attribute, style));
}

std::string sgrChange(uint8_t from, uint8_t to, Style style) {
    char text[kMostSgrBytes];
    return std::string(text, writeSgrChange(text, from, to, style));
}

}  // namespace writer
}  // namespace terminal
