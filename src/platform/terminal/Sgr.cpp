// CGA attribute bytes as SGR sequences, whole or as the change from one to another.
#include "platform/terminal/Sgr.h"

#include "platform/terminal/WriterParts.h"

namespace terminal {
namespace writer {
namespace {

// The PC's colour order (blue is 1, red 4) in ANSI's (red is 1, blue 4).
constexpr uint8_t kAnsiOfCga[8] = {0, 4, 2, 6, 1, 5, 3, 7};

void addPart(std::string& parts, unsigned value) {
    if (!parts.empty()) {
        parts += ';';
    }
    appendNumber(parts, value);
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
bool colourChange(uint8_t from, uint8_t to, Style style, std::string& parts) {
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
bool monochromeChange(uint8_t from, uint8_t to, std::string& parts) {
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

std::string sgrFor(uint8_t attribute, Style style) {
    std::string sgr = "\x1b[0";
    if (style.colours == Colours::Monochrome) {
        uint8_t l = monochromeLook(attribute);
        sgr += (l & kBold) != 0 ? ";1" : "";
        sgr += (l & kReverse) != 0 ? ";7" : "";
        sgr += (l & kBlink) != 0 ? ";5" : "";
        return sgr + "m";
    }
    if (attribute == 0x07) {
        return sgr + "m";
    }
    if (bright(attribute) && style.colours == Colours::EightWithBold) {
        sgr += ";1";
    }
    sgr += ';';
    appendNumber(sgr, foregroundCode(attribute, style));
    sgr += ';';
    appendNumber(sgr, backgroundCode(attribute));
    if (blinking(attribute)) {
        sgr += ";5";
    }
    return sgr + "m";
}

std::string sgrChange(uint8_t from, uint8_t to, Style style) {
    if (look(from, style) == look(to, style)) {
        return std::string();
    }
    std::string whole = sgrFor(to, style);
    std::string parts;
    bool possible = style.colours == Colours::Monochrome ? monochromeChange(from, to, parts)
                                                         : colourChange(from, to, style, parts);
    if (!possible || parts.size() + 3 >= whole.size()) {
        return whole;
    }
    return "\x1b[" + parts + "m";
}

}  // namespace writer
}  // namespace terminal
