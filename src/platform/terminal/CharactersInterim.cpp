// Stand-ins for the terminal's services of characters beyond the PC's, weak so that the
// terminal's own definitions take their place: until they are there, a character shows as its
// PC glyph where the PC has one, and nothing is typed or pasted beyond the PC's characters.
#include <wchar.h>

#include <cstring>

#include "charset/Translation.h"
#include "platform/Services.h"

namespace platform {

__attribute__((weak)) uint32_t typedCharacter() { return 0; }
__attribute__((weak)) uint32_t pasteLength() { return 0; }
__attribute__((weak)) void copyPaste(uint32_t, uint8_t* into, uint16_t count) {
    std::memset(into, 0, count);
}

__attribute__((weak)) void storeGlyphCell(Segment video, uint16_t cellIndex, Glyph glyph,
                                          uint8_t attribute) {
    uint8_t byte = '?';
    uint32_t value = glyph & ~kGlyphTagMask;
    switch (glyph & kGlyphTagMask) {
        case 0:
        case kStrayByteGlyph: byte = static_cast<uint8_t>(value); break;
        case kUnicodeGlyph: {
            // The last few looked up are kept: most characters of a row come again.
            static uint32_t known[4] = {};
            static uint8_t bytes[4] = {};
            static unsigned next = 0;
            unsigned i = 0;
            while (i < 4 && (known[i] != value || value == 0)) {
                ++i;
            }
            if (i < 4) {
                byte = bytes[i];
            } else {
                pcCharacterOf(value, byte);
                known[next] = value;
                bytes[next] = byte;
                next = (next + 1) % 4;
            }
            break;
        }
        case kWideRightGlyph:
        case kByteOrderMarkGlyph: byte = ' '; break;
        default: break;
    }
    storeVideoCell(video, cellIndex, byte, attribute);
}

__attribute__((weak)) void addToGlyphCell(Segment, uint16_t, uint32_t) {}

__attribute__((weak)) uint8_t characterWidth(uint32_t codePoint) {
    int width = wcwidth(static_cast<wchar_t>(codePoint));
    return width < 0 ? 1 : static_cast<uint8_t>(width);
}

}  // namespace platform
