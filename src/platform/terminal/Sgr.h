// How an attribute byte looks on a terminal of a given style, and the SGR sequences that
// show it.
#pragma once

#include <stddef.h>
#include <stdint.h>

#include <string>

#include "platform/terminal/Style.h"

namespace terminal {
namespace writer {

// The parts of a look on a monochrome terminal.
constexpr uint8_t kReverse = 1;
constexpr uint8_t kBold = 2;
constexpr uint8_t kBlink = 4;

// On a monochrome terminal: a background lighter than the foreground is reverse video, a
// bright foreground bold, bit 7 blink; the rest plain.
inline uint8_t monochromeLook(uint8_t attribute) {
    uint8_t foreground = attribute & 0x07;
    uint8_t background = (attribute >> 4) & 0x07;
    uint8_t look = background > foreground ? kReverse : 0;
    look = static_cast<uint8_t>(look | ((attribute & 0x08) != 0 ? kBold : 0));
    return static_cast<uint8_t>(look | ((attribute & 0x80) != 0 ? kBlink : 0));
}

// Attributes that look alike on this terminal compare equal (monochrome: reverse, bold and
// blink only). Asked for nearly every cell the writer weighs: inline.
inline uint8_t look(uint8_t attribute, Style style) {
    return style.colours == Colours::Monochrome ? monochromeLook(attribute) : attribute;
}
// The attribute shows in the terminal's own default colours (SGR 0).
inline bool plainLook(uint8_t attribute, Style style) {
    return style.colours == Colours::Monochrome ? monochromeLook(attribute) == 0
                                                : attribute == 0x07;
}
// The SGR sequence that shows `attribute` whatever was set before. 07h (the PC's default) is
// the terminal's own default colours, SGR 0, so that what the editor leaves behind looks like
// the shell's.
std::string sgrFor(uint8_t attribute, Style style);
// The shortest SGR sequence that turns `from` into `to`: only the parts that differ where the
// terminal can turn each one off (colours are set outright; blink and bold off are SGR 25 and
// 22, which the monochrome family may not know, so it resets instead). Empty when they look
// alike.
std::string sgrChange(uint8_t from, uint8_t to, Style style);

// The most bytes either sequence takes ("\x1b[22;97;47;25m" and the like).
constexpr size_t kMostSgrBytes = 16;
// The same two into `out` (room for kMostSgrBytes), with no string built: their length.
size_t writeSgrFor(char* out, uint8_t attribute, Style style);
size_t writeSgrChange(char* out, uint8_t from, uint8_t to, Style style);

}  // namespace writer
}  // namespace terminal
