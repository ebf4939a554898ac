// The PC's character set: the code point of the glyph the PC shows for each byte, and the byte
// whose glyph a code point is. One table serves the terminal's screen and keyboard and the
// translation of UTF-8 files.
#pragma once

#include <stdint.h>

#include "charset/Cp437Table.h"
#include "charset/Utf8.h"

namespace cp437 {

// Writes the UTF-8 of the glyph of `byte` to `out` (room for 3 bytes: every glyph is below
// U+10000) and returns its length.
inline uint16_t glyphUtf8(uint8_t byte, uint8_t* out) { return encodeUtf8(kGlyphs[byte], out); }

}  // namespace cp437

// The PC byte 80h..FFh whose glyph is `codePoint`; false when the PC has none there.
bool pcByteOf(uint32_t codePoint, uint8_t& byte);
// The PC byte 01h..FFh whose glyph is `codePoint` (U+0020 is 20h, never 00h); false when the
// PC has no such character.
bool pcCharacterOf(uint32_t codePoint, uint8_t& byte);
