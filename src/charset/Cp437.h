// The PC's character set: the code point of the glyph the PC shows for each byte, and the byte
// whose glyph a code point is. One table serves the terminal's screen and keyboard and the
// translation of UTF-8 files.
#pragma once

#include <stdint.h>

#include "charset/Utf8.h"

namespace cp437 {

// The code point of the glyph the PC shows for each byte (00h shows blank, as U+0020).
extern const uint16_t kGlyphs[256];
// The byte 80h..FFh whose glyph is each code point of U+0080..U+00FF and of U+2500..U+25FF, 00h
// where the PC has none: most characters of a UTF-8 file of PC characters are found there.
extern const uint8_t kLatin1Bytes[128];
extern const uint8_t kBoxBytes[256];
// The UTF-8 of the glyph of each byte 80h..FFh, its bytes from the lowest and its length in the
// top byte: for writing UTF-8 files fast.
extern const uint32_t kHighUtf8[128];

// Writes the UTF-8 of the glyph of `byte` to `out` (room for 3 bytes: every glyph is below
// U+10000) and returns its length.
inline uint16_t glyphUtf8(uint8_t byte, uint8_t* out) { return encodeUtf8(kGlyphs[byte], out); }

}  // namespace cp437

// The PC byte 80h..FFh whose glyph is `codePoint`; false when the PC has none there.
bool pcByteOf(uint32_t codePoint, uint8_t& byte);
// The PC byte 01h..FFh whose glyph is `codePoint` (U+0020 is 20h, never 00h); false when the
// PC has no such character.
bool pcCharacterOf(uint32_t codePoint, uint8_t& byte);
