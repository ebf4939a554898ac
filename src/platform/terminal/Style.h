// How cells are written for a terminal: the colours it shows, whether it takes UTF-8, and what
// its erases and scrolls can do. Shared by the screen writer, its SGR and the terminal's kind.
#pragma once

#include <stdint.h>

namespace terminal {
namespace writer {

enum class Colours : uint8_t {
    Sixteen,        // SGR 30-37/40-47, 90-97 for bright foregrounds
    EightWithBold,  // the Linux console: bold stands for a bright foreground
    Monochrome,     // NO_COLOR or no colours: reverse, bold and blink only
};

struct Style {
    Colours colours = Colours::Sixteen;
    bool utf8 = true;                 // glyphs as UTF-8, else ASCII stand-ins
    bool erasesInBackground = false;  // erased and scrolled-in cells take the current background
    bool editsCharacters = true;      // CSI n X, @ and P are known (not on the VT100 family)
    bool scrollsByCount = false;      // CSI n S and CSI n T scroll the region (indn, rin)
};

}  // namespace writer
}  // namespace terminal
