// The translation between a file's bytes and the text's: a strict UTF-8 decoder, the survey
// that tells a file's form, and the two directions of the translation.
#include "charset/Translation.h"

#include "charset/Cp437.h"

namespace {

constexpr uint8_t kCR = 0x0D;
constexpr uint8_t kLF = 0x0A;

bool isContinuation(uint8_t byte) { return (byte & 0xC0) == 0x80; }

// The smallest code point each sequence length may carry; anything less is overlong.
constexpr uint32_t kSmallest[5] = {0, 0, 0x80, 0x800, 0x10000};

// The UTF-8 of a code point below U+10000 (every PC glyph is one). Returns its length.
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
    out[0] = static_cast<uint8_t>(0xE0 | (codePoint >> 12));
    out[1] = static_cast<uint8_t>(0x80 | ((codePoint >> 6) & 0x3F));
    out[2] = static_cast<uint8_t>(0x80 | (codePoint & 0x3F));
    return 3;
}

uint16_t utf8Length(uint32_t codePoint) { return codePoint < 0x80 ? 1 : codePoint < 0x800 ? 2 : 3; }

}  // namespace

Utf8Decoder::Step Utf8Decoder::feed(uint8_t byte) {
    if (expected > 0) {
        if (!isContinuation(byte)) {
            expected = 0;
            return Invalid;
        }
        codePoint = codePoint << 6 | (byte & 0x3Fu);
        if (--expected > 0) {
            return More;
        }
        bool surrogate = codePoint >= 0xD800 && codePoint <= 0xDFFF;
        if (codePoint < kSmallest[length] || surrogate || codePoint > 0x10FFFF) {
            return Invalid;
        }
        return Complete;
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

bool pcByteOf(uint32_t codePoint, uint8_t& byte) {
    // 128 entries, searched only for characters above U+007F: cheap next to the file's read.
    for (unsigned b = 0x80; b < 0x100; ++b) {
        if (cp437::kGlyphs[b] == codePoint) {
            byte = static_cast<uint8_t>(b);
            return true;
        }
    }
    return false;
}

void FileSurvey::add(const uint8_t* bytes, uint16_t count) {
    for (uint16_t i = 0; i < count; ++i) {
        uint8_t b = bytes[i];
        if (b == kLF) {
            ++lineFeeds;
        } else if (b == kCR) {
            carriageReturn = true;
        }
        if (!utf8Valid || (b < 0x80 && decoder.expected == 0)) {
            continue;  // ASCII outside a sequence needs no decoding
        }
        Utf8Decoder::Step step = decoder.feed(b);
        if (step == Utf8Decoder::Invalid) {
            utf8Valid = false;
        } else if (step == Utf8Decoder::Complete) {
            uint8_t pc = 0;
            aboveAscii = true;
            allPc = allPc && pcByteOf(decoder.codePoint, pc);
            savedBytes += decoder.length - 1u;
        }
    }
}

FileForm FileSurvey::form() const {
    FileForm f;
    if (lineFeeds > 0 && !carriageReturn) {
        f.lineEnds = LineEnds::Lf;
    }
    if (utf8Valid && decoder.expected == 0 && aboveAscii && allPc) {
        f.characters = Characters::Utf8;
    }
    return f;
}

uint32_t FileSurvey::textLength(uint32_t fileLength) const {
    FileForm f = form();
    uint32_t length = fileLength;
    if (f.lineEnds == LineEnds::Lf) {
        length += lineFeeds;
    }
    if (f.characters == Characters::Utf8) {
        length -= savedBytes;
    }
    return length;
}

uint16_t lineFeedsToBreaks(const uint8_t* in, uint16_t count, uint8_t* out) {
    uint16_t n = 0;
    for (uint16_t i = 0; i < count; ++i) {
        if (in[i] == kLF) {
            out[n++] = kCR;
        }
        out[n++] = in[i];
    }
    return n;
}

uint16_t Utf8ToPcBytes::run(const uint8_t* in, uint16_t count, uint8_t* out) {
    uint16_t n = 0;
    for (uint16_t i = 0; i < count; ++i) {
        if (in[i] < 0x80 && decoder.expected == 0) {
            out[n++] = in[i];
            continue;
        }
        uint8_t pc = 0;
        if (decoder.feed(in[i]) == Utf8Decoder::Complete && pcByteOf(decoder.codePoint, pc)) {
            out[n++] = pc;
        }
    }
    return n;
}

uint16_t TextToFile::run(const uint8_t* in, uint16_t count, uint8_t* out) {
    bool lf = form.lineEnds == LineEnds::Lf;
    bool utf8 = form.characters == Characters::Utf8;
    uint16_t n = 0;
    for (uint16_t i = 0; i < count; ++i) {
        uint8_t b = in[i];
        if (heldCr && b != kLF) {
            n = static_cast<uint16_t>(n + finish(out == nullptr ? nullptr : out + n));
        }
        heldCr = false;
        if (lf && b == kCR) {
            heldCr = true;
            continue;
        }
        if (utf8 && b >= 0x80) {
            uint32_t glyph = cp437::kGlyphs[b];
            n = static_cast<uint16_t>(
                n + (out != nullptr ? encodeUtf8(glyph, out + n) : utf8Length(glyph)));
            continue;
        }
        if (out != nullptr) {
            out[n] = b;
        }
        ++n;
    }
    return n;
}

uint16_t TextToFile::finish(uint8_t* out) {
    if (!heldCr) {
        return 0;
    }
    heldCr = false;
    if (out != nullptr) {
        out[0] = kCR;
    }
    return 1;
}
