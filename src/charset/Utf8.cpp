// UTF-8 a code point at a time: the strict decoder, and the encoder.
#include "charset/Utf8.h"

namespace {

// The range of the second byte of a character of `length` bytes whose lead byte left
// `leadBits`: narrower after E0h, EDh, F0h and F4h, where it rules out overlong forms,
// surrogates and code points past U+10FFFF.
void secondByteRange(uint8_t length, uint32_t leadBits, uint8_t& low, uint8_t& high) {
    low = 0x80;
    high = 0xBF;
    if (length == 3) {
        low = leadBits == 0x0 ? 0xA0 : low;    // E0h
        high = leadBits == 0xD ? 0x9F : high;  // EDh
    } else if (length == 4) {
        low = leadBits == 0x0 ? 0x90 : low;    // F0h
        high = leadBits == 0x4 ? 0x8F : high;  // F4h
    }
}

}  // namespace

Utf8Decoder::Step Utf8Decoder::feed(uint8_t byte) {
    if (expected > 0) {
        uint8_t low = 0x80;
        uint8_t high = 0xBF;
        if (expected + 1u == length) {
            secondByteRange(length, codePoint, low, high);
        }
        if (byte < low || byte > high) {
            expected = 0;
            return Invalid;
        }
        codePoint = codePoint << 6 | (byte & 0x3Fu);
        return --expected > 0 ? More : Complete;
    }
    if (byte < 0x80) {
        codePoint = byte;
        length = 1;
        return Complete;
    }
    if (byte >= 0xC2 && byte <= 0xDF) {
        length = 2;
        codePoint = byte & 0x1Fu;
    } else if (byte >= 0xE0 && byte <= 0xEF) {
        length = 3;
        codePoint = byte & 0x0Fu;
    } else if (byte >= 0xF0 && byte <= 0xF4) {
        length = 4;
        codePoint = byte & 0x07u;
    } else {
        return Invalid;  // a continuation byte, C0h/C1h (always overlong), or F5h..FFh
    }
    expected = static_cast<uint8_t>(length - 1);
    return More;
}

uint16_t encodeUtf8(uint32_t codePoint, uint8_t* out) {
    if (codePoint < 0x80) {
        out[0] = static_cast<uint8_t>(codePoint);
        return 1;
    }
    if (codePoint < 0x800) {
        out[0] = static_cast<uint8_t>(0xC0 | (codePoint >> 6));
        out[1] = static_cast<uint8_t>(0x80 | (codePoint & 0x3F));
        return 2;
    }
    if (codePoint < 0x10000) {
        out[0] = static_cast<uint8_t>(0xE0 | (codePoint >> 12));
        out[1] = static_cast<uint8_t>(0x80 | ((codePoint >> 6) & 0x3F));
        out[2] = static_cast<uint8_t>(0x80 | (codePoint & 0x3F));
        return 3;
    }
    out[0] = static_cast<uint8_t>(0xF0 | (codePoint >> 18));
    out[1] = static_cast<uint8_t>(0x80 | ((codePoint >> 12) & 0x3F));
    out[2] = static_cast<uint8_t>(0x80 | ((codePoint >> 6) & 0x3F));
    out[3] = static_cast<uint8_t>(0x80 | (codePoint & 0x3F));
    return 4;
}
