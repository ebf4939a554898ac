// The PC's glyph tables, generated from scripts/cp437.tsv into Cp437Table.cpp.
#pragma once

#include <stdint.h>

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

}  // namespace cp437
