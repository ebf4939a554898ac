// How an attribute byte looks on a terminal of a given style, and the SGR sequences that
// show it (declared with the writer's types in ScreenWriter.h).
#pragma once

#include <stdint.h>

#include "platform/terminal/ScreenWriter.h"

namespace screen {

// Attributes that look alike on this terminal compare equal (monochrome: reverse, bold and
// blink only).
uint8_t look(uint8_t attribute, Style style);
// The attribute shows in the terminal's own default colours (SGR 0).
bool plainLook(uint8_t attribute, Style style);

}  // namespace screen
