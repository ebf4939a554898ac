// The PC's character set: the glyph of every byte as the terminal should show it, and the
// byte a typed Unicode character stands for.
#pragma once

#include <stddef.h>
#include <stdint.h>

#include "charset/Cp437.h"

namespace cp437 {

// Writes the glyph of `byte` into `out` (room for 3 bytes): as UTF-8, or, when `utf8` is
// false, as a printable ASCII stand-in ("+-|" for box drawing, "?" for what has none).
// Returns the number of bytes written.
size_t encodeGlyph(uint8_t byte, bool utf8, char* out);

// The byte whose glyph is `codePoint`; false when the PC has no such character. U+0020 is
// the blank 20h, never 00h.
bool byteOf(uint32_t codePoint, uint8_t& byte);

}  // namespace cp437
