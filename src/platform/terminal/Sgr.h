// How an attribute byte looks on a terminal of a given style, and the SGR sequences that
// show it.
#pragma once

#include <stdint.h>

#include <string>

#include "platform/terminal/Style.h"

namespace screen {

// Attributes that look alike on this terminal compare equal (monochrome: reverse, bold and
// blink only).
uint8_t look(uint8_t attribute, Style style);
// The attribute shows in the terminal's own default colours (SGR 0).
bool plainLook(uint8_t attribute, Style style);
// The SGR sequence that shows `attribute` whatever was set before. 07h (the PC's default) is
// the terminal's own default colours, SGR 0, so that what the editor leaves behind looks like
// the shell's.
std::string sgrFor(uint8_t attribute, Style style);
// The shortest SGR sequence that turns `from` into `to`: only the parts that differ where the
// terminal can turn each one off (colours are set outright; blink and bold off are SGR 25 and
// 22, which the monochrome family may not know, so it resets instead). Empty when they look
// alike.
std::string sgrChange(uint8_t from, uint8_t to, Style style);

}  // namespace screen
