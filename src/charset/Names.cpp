// File names as the prompts show them and as a UTF-8 file system takes them.
#include "charset/Names.h"

#include "charset/Cp437.h"
#include "charset/Translation.h"

namespace {

bool printableAscii(uint8_t byte) { return byte >= 0x20 && byte < 0x7F; }

// The PC byte of the UTF-8 character that starts at `bytes`, and its length; false when no PC
// character starts there.
bool pcCharacterAt(const uint8_t* bytes, uint8_t& pc, uint16_t& length) {
    Utf8Decoder decoder;
    uint16_t n = 0;
    Utf8Decoder::Step step = Utf8Decoder::More;
    // Stopping at the NUL keeps the read inside the name: a sequence cut off there leaves `step`
    // at More, which the return below counts as no character.
    while (step == Utf8Decoder::More && bytes[n] != 0) {
        step = decoder.feed(bytes[n++]);
    }
    length = n;
    return step == Utf8Decoder::Complete && pcCharacterOf(decoder.codePoint, pc);
}

}  // namespace

bool nameToShown(const char* name, char* shown, uint16_t size) {
    const auto* bytes = reinterpret_cast<const uint8_t*>(name);
    uint16_t n = 0;
    for (uint16_t i = 0; bytes[i] != 0; ++n) {
        // One place stays reserved for the NUL, so `size` must be at least 1; a size of 80 shows
        // at most 79 characters.
        if (n + 1u >= size) {
            shown[n] = '\0';
            return false;
        }
        uint8_t pc = 0;
        uint16_t length = 1;
        // The bytes C3h A9h (U+00E9) become the single byte 82h, moving `i` by 2 and `n` by 1.
        // When no PC character starts here, only one byte is taken and decoding is tried again at
        // the next.
        if (bytes[i] >= 0x80 && pcCharacterAt(bytes + i, pc, length)) {
            shown[n] = static_cast<char>(pc);
            i = static_cast<uint16_t>(i + length);
        } else {
            shown[n] = static_cast<char>(bytes[i++]);
        }
    }
    shown[n] = '\0';
    return true;
}

bool shownToName(const char* shown, char* name, uint16_t size) {
    const auto* bytes = reinterpret_cast<const uint8_t*>(shown);
    uint8_t utf8[3];
    // Counts the NUL first. Measuring the whole name before storing anything is what leaves `name`
    // untouched on failure.
    uint32_t needed = 1;
    for (uint16_t i = 0; bytes[i] != 0; ++i) {
        needed += printableAscii(bytes[i]) ? 1u : cp437::glyphUtf8(bytes[i], utf8);
    }
    if (needed > size) {
        return false;
    }
    uint16_t n = 0;
    for (uint16_t i = 0; bytes[i] != 0; ++i) {
        if (printableAscii(bytes[i])) {
            name[n++] = static_cast<char>(bytes[i]);
            continue;
        }
        // Control bytes come here too: 01h, shown as U+263A, goes out as E2h 98h BAh.
        uint16_t length = cp437::glyphUtf8(bytes[i], utf8);
        for (uint16_t k = 0; k < length; ++k) {
            name[n++] = static_cast<char>(utf8[k]);
        }
    }
    name[n] = '\0';
    return true;
}
