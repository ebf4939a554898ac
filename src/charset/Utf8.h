// UTF-8 a code point at a time: the strict decoder, fed a byte at a time, and the encoder.
// Pure functions over bytes in near memory.
#pragma once

#include <stdint.h>

// Decodes UTF-8 a byte at a time, strictly: overlong forms, surrogates (U+D800..DFFF), code
// points past U+10FFFF, stray continuation bytes and a lead byte inside a sequence are
// invalid. A sequence may be split across runs. The first byte that cannot belong to the
// character begun is found Invalid at once (after E0h a byte below A0h, say): the bytes before
// it are the one bad part, and that byte may begin the next character. The program's one UTF-8
// decoder: files, names, typed keys and the text it escapes all go through it.
struct Utf8Decoder {
    enum Step : uint8_t { More, Complete, Invalid };

    uint32_t codePoint = 0;  // the character, once feed() says Complete
    uint8_t expected = 0;    // continuation bytes still to come
    uint8_t length = 0;      // bytes in the sequence being decoded

    // After Invalid the decoder starts afresh with the next byte.
    Step feed(uint8_t byte);
};

// Writes the UTF-8 of `codePoint` (at most U+10FFFF, no surrogate) to `out`, room for 4 bytes;
// returns its length.
uint16_t encodeUtf8(uint32_t codePoint, uint8_t* out);
