// The PC's characters on a terminal: the glyph of every byte as the terminal should show it,
// and the bytes a typed Unicode character puts into the text (the table itself is charset's).
#pragma once

#include <stddef.h>
#include <stdint.h>

#include "platform/Services.h"

namespace glyphs {

// Writes the glyph of `byte` into `out` (room for 3 bytes): as UTF-8, or, when `utf8` is
// false, as a printable ASCII stand-in ("+-|" for box drawing, "?" for what has none).
// Returns the number of bytes written.
size_t encodeGlyph(uint8_t byte, bool utf8, char* out);

// The bytes a character typed as `codePoint` (above U+007F) puts into the text as `typing`
// says, into `out` (room for 4); 0 when it is refused: the PC lacks it (PC bytes), or its byte
// is also a control code (01h..1Fh, 7Fh) in a UTF-8 text of PC characters.
size_t typedBytes(uint32_t codePoint, platform::Typing typing, uint8_t* out);

}  // namespace glyphs
