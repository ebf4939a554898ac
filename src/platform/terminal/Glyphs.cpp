// Glyph encoding for the screen writer and the reverse lookup for typed characters.
#include "platform/terminal/Glyphs.h"

#include "charset/Cp437.h"

namespace terminal {
namespace glyphs {
namespace {

// A box-drawing byte (B3h..DAh) as an ASCII line: vertical, horizontal, or a corner/joint.
char boxStandIn(uint8_t byte) {
    switch (byte) {
        case 0xB3:
        case 0xBA: return '|';
        case 0xC4:
        case 0xCD: return '-';
        default: return '+';
    }
}

char asciiStandIn(uint8_t byte) {
    if (byte >= 0x20 && byte < 0x7F) {
        return static_cast<char>(byte);
    }
    if (byte == 0x00 || byte == 0xFF) {
        return ' ';  // both show blank on the PC
    }
    if (byte >= 0xB3 && byte <= 0xDA) {
        return boxStandIn(byte);
    }
    if ((byte >= 0xB0 && byte <= 0xB2) || (byte >= 0xDB && byte <= 0xDF)) {
        return '#';  // shades and blocks
    }
    return '?';
}

}  // namespace

size_t encodeGlyph(uint8_t byte, bool utf8, char* out) {
    if (!utf8) {
        out[0] = asciiStandIn(byte);
        return 1;
    }
    return cp437::glyphUtf8(byte, reinterpret_cast<uint8_t*>(out));
}

namespace {

// Made once, before main, from the table of glyphs (constant data, there before any code runs).
bool packGlyphs(uint32_t (&table)[2][256]) {
    for (unsigned utf8 = 0; utf8 < 2; ++utf8) {
        for (unsigned b = 0; b < 256; ++b) {
            char bytes[3] = {};
            size_t n = encodeGlyph(static_cast<uint8_t>(b), utf8 != 0, bytes);
            uint32_t packed = static_cast<uint32_t>(n) << 24;
            for (size_t i = 0; i < n; ++i) {
                packed |= uint32_t{static_cast<uint8_t>(bytes[i])} << (8 * i);
            }
            table[utf8][b] = packed;
        }
    }
    return true;
}

}  // namespace

uint32_t packedGlyphs[2][256];

namespace {

const bool gPacked = packGlyphs(packedGlyphs);

}  // namespace

bool typedByte(uint32_t codePoint, platform::Typing typing, uint8_t& byte) {
    if (!pcCharacterOf(codePoint, byte)) {
        return false;
    }
    bool control = byte < 0x20 || byte == 0x7F;
    // A glyph such as a note or an arrow would be a CR or an ESC in the file.
    return !(control && typing == platform::Typing::PcCharacters);
}

}  // namespace glyphs
}  // namespace terminal
