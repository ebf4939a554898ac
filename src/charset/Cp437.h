// The PC's character set: the code point of the glyph the PC shows for each byte. One table
// serves the terminal's screen and keyboard and the translation of UTF-8 files.
#pragma once

#include <stdint.h>

namespace cp437 {

// The code point of the glyph the PC shows for each byte (00h shows blank, as U+0020).
extern const uint16_t kGlyphs[256];

}  // namespace cp437
