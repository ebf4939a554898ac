// The PC's characters on a terminal: the glyph of every byte as the terminal should show it,
// and the byte a typed character puts into a PC text (the table itself is charset's).
#pragma once

#include <stddef.h>
#include <stdint.h>
#include <string.h>

#include "platform/Services.h"

namespace terminal {
namespace glyphs {

// Writes the three low bytes of `packed` (a character's bytes from the lowest) into `out`, which
// must have room for 4 (the fourth is scratch).
inline void storePacked(char* out, uint32_t packed) {
#if __BYTE_ORDER__ == __ORDER_LITTLE_ENDIAN__
    memcpy(out, &packed, sizeof packed);
#else
    for (int i = 0; i < 3; ++i) {
        out[i] = static_cast<char>(packed >> (8 * i) & 0xFF);
    }
#endif
}
// Writes the glyph of `byte` into `out` (room for 3 bytes): as UTF-8, or, when `utf8` is
// false, as a printable ASCII stand-in ("+-|" for box drawing, "?" for what has none).
// Returns the number of bytes written.
size_t encodeGlyph(uint8_t byte, bool utf8, char* out);

// The same from a table, for the screen writer's loops: the glyph of each byte packed, its
// bytes from the lowest and its length in the top byte ([0] stand-ins, [1] UTF-8). Filled
// once before main; only read after.
extern uint32_t packedGlyphs[2][256];
// Writes the glyph of `byte` into `out`, which must have room for 4 bytes (the fourth is
// scratch), and returns its length.
inline size_t appendGlyph(uint8_t byte, bool utf8, char* out) {
    uint32_t packed = packedGlyphs[utf8 ? 1 : 0][byte];
    storePacked(out, packed);
    return packed >> 24;
}

// The PC byte a character typed as `codePoint` (above U+007F) puts into a PC text as `typing`
// says; false when it is refused: the PC lacks it, or (PcCharacters) its byte is also a control
// code, 01h..1Fh or 7Fh.
bool typedByte(uint32_t codePoint, platform::Typing typing, uint8_t& byte);

}  // namespace glyphs
}  // namespace terminal
