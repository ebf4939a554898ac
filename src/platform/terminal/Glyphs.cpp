// Glyph encoding for the screen writer and the reverse lookup for typed characters.
#include "platform/terminal/Glyphs.h"

#include "charset/Cp437.h"
#include "charset/Translation.h"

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

size_t typedBytes(uint32_t codePoint, platform::Typing typing, uint8_t* out) {
    if (typing == platform::Typing::Utf8 || typing == platform::Typing::Unicode) {
        return encodeUtf8(codePoint, out);
    }
    uint8_t byte = 0;
    if (!pcCharacterOf(codePoint, byte)) {
        return 0;
    }
    bool control = byte < 0x20 || byte == 0x7F;
    if (control && typing == platform::Typing::PcCharacters) {
        return 0;  // a glyph such as a note or an arrow would be a CR or an ESC in the file
    }
    out[0] = byte;
    return 1;
}

}  // namespace glyphs
