// The way back through the PC's character set: the PC byte whose glyph is a code point.
#include "charset/Cp437.h"

bool pcByteOf(uint32_t codePoint, uint8_t& byte) {
    uint8_t found = 0;
    if (codePoint >= 0x80 && codePoint < 0x100) {
        found = cp437::kLatin1Bytes[codePoint - 0x80];
    } else if (codePoint >= 0x2500 && codePoint < 0x2600) {
        found = cp437::kBoxBytes[codePoint - 0x2500];
    } else {
        // The rest (Greek letters, a few signs) are searched for among the 128.
        for (unsigned b = 0x80; b < 0x100 && found == 0; ++b) {
            if (cp437::kGlyphs[b] == codePoint) {
                found = static_cast<uint8_t>(b);
            }
        }
    }
    byte = found;
    return found != 0;
}

bool pcCharacterOf(uint32_t codePoint, uint8_t& byte) {
    if (pcByteOf(codePoint, byte)) {
        return true;
    }
    for (unsigned b = 1; b < 0x80; ++b) {
        if (cp437::kGlyphs[b] == codePoint) {
            byte = static_cast<uint8_t>(b);
            return true;
        }
    }
    return false;
}
