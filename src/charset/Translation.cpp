// The translation between a file's bytes and the text's: a strict UTF-8 decoder, the survey
// that tells a file's form, and the two directions of the translation.
#include "charset/Translation.h"

#include "charset/Cp437.h"

namespace {

constexpr uint8_t kCR = 0x0D;
constexpr uint8_t kLF = 0x0A;

void copyBytes(uint8_t* to, const uint8_t* from, uint16_t count) {
    for (uint16_t i = 0; i < count; ++i) {
        to[i] = from[i];
    }
}

// Eight bytes at a time: most stretches of a text hold no line end, and a word with none is
// copied whole; in a word with some, each is found from a mask of the bytes that match.
// Words are taken little-endian: a machine of the other kind must not build this silently.
static_assert(__BYTE_ORDER__ == __ORDER_LITTLE_ENDIAN__, "the word loops need little-endian");
constexpr uint64_t kOnes = 0x0101010101010101u;
constexpr uint64_t kHighs = 0x8080808080808080u;

uint64_t wordAt(const uint8_t* p) {
    uint64_t w = 0;
    __builtin_memcpy(&w, p, sizeof w);
    return w;
}

// Stores all eight bytes; the caller counts only those it wants and has room for the rest.
void storeWord(uint8_t* p, uint64_t w) { __builtin_memcpy(p, &w, sizeof w); }

// The high bit of every byte of `word` equal to `byte`, and no other bit.
uint64_t matches(uint64_t word, uint8_t byte) {
    uint64_t x = word ^ (kOnes * byte);
    return ~(((x & ~kHighs) + ~kHighs) | x) & kHighs;
}

// The index (0..7) of the lowest byte marked in a non-zero mask. Two 32-bit halves, which
// every target counts with one instruction.
uint32_t firstMarked(uint64_t mask) {
    auto low = static_cast<uint32_t>(mask);
    if (low != 0) {
        return static_cast<uint32_t>(__builtin_ctz(low)) / 8;
    }
    return 4 + static_cast<uint32_t>(__builtin_ctz(static_cast<uint32_t>(mask >> 32))) / 8;
}

bool isContinuation(uint8_t byte) { return (byte & 0xC0) == 0x80; }

// The smallest code point each sequence length may carry; anything less is overlong.
constexpr uint32_t kSmallest[5] = {0, 0, 0x80, 0x800, 0x10000};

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
    // Line ends first, eight bytes a step; most files are ASCII and need nothing more. Once a
    // CR is seen the line feeds no longer count: a file with a CR keeps its line ends.
    uint32_t feeds = 0;
    uint64_t cr = 0;
    uint64_t high = 0;
    uint16_t at = 0;
    for (; at + 8u <= count; at = static_cast<uint16_t>(at + 8)) {
        uint64_t w = wordAt(bytes + at);
        high |= w;
        if (cr == 0 && !carriageReturn) {
            // The marked bytes counted: one in each byte of the product's top byte.
            feeds += static_cast<uint32_t>(((matches(w, kLF) >> 7) * kOnes) >> 56);
            cr = matches(w, kCR);
        }
    }
    for (; at < count; ++at) {
        uint8_t b = bytes[at];
        feeds += static_cast<uint32_t>(b == kLF);
        cr |= static_cast<uint64_t>(b == kCR);
        high |= b;
    }
    lineFeeds += feeds;
    carriageReturn = carriageReturn || cr != 0;
    if (!utf8Valid || ((high & kHighs) == 0 && decoder.expected == 0)) {
        return;
    }
    for (uint16_t i = 0; i < count && utf8Valid; ++i) {
        uint8_t b = bytes[i];
        if (b < 0x80 && decoder.expected == 0) {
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
    uint32_t n = 0;
    uint32_t i = 0;
    for (; i + 8 <= count; i += 8) {
        uint64_t w = wordAt(in + i);
        uint32_t start = 0;  // the first byte of the word not yet out
        for (uint64_t m = matches(w, kLF); m != 0; m &= m - 1) {
            uint32_t feed = firstMarked(m);
            storeWord(out + n, w >> (8 * start));
            n += feed - start;
            out[n++] = kCR;
            out[n++] = kLF;
            start = feed + 1;
        }
        if (start < 8) {
            storeWord(out + n, w >> (8 * start));
            n += 8 - start;
        }
    }
    for (; i < count; ++i) {
        if (in[i] == kLF) {
            out[n++] = kCR;
        }
        out[n++] = in[i];
    }
    return static_cast<uint16_t>(n);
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
    if (count == 0) {
        return 0;
    }
    bool lf = form.lineEnds == LineEnds::Lf;
    uint16_t n = 0;
    if (heldCr) {
        heldCr = false;
        if (in[0] != kLF) {
            out[n++] = kCR;  // a lone CR stays
        }
    }
    if (form.characters == Characters::PcBytes) {
        if (!lf) {
            copyBytes(out + n, in, count);
            return static_cast<uint16_t>(n + count);
        }
        return static_cast<uint16_t>(n + breaksToLineFeeds(in, count, out + n));
    }
    for (uint16_t i = 0; i < count; ++i) {
        uint8_t b = in[i];
        if (lf && b == kCR) {
            if (i + 1 == count) {
                heldCr = true;  // its LF, if any, is in the next run
                break;
            }
            if (in[i + 1] == kLF) {
                continue;  // the CR of a CR LF goes
            }
        }
        if (b >= 0x80) {
            n = static_cast<uint16_t>(n + cp437::glyphUtf8(b, out + n));
        } else {
            out[n++] = b;
        }
    }
    return n;
}

// The line ends of an LF text of PC bytes: each CR followed by an LF is left out.
uint16_t TextToFile::breaksToLineFeeds(const uint8_t* in, uint16_t count, uint8_t* out) {
    uint32_t n = 0;
    uint32_t i = 0;
    // A word is taken only when the byte after it is in the run too.
    for (; i + 8 < count; i += 8) {
        uint64_t w = wordAt(in + i);
        uint32_t start = 0;  // the first byte of the word not yet out
        for (uint64_t m = matches(w, kCR); m != 0; m &= m - 1) {
            uint32_t cr = firstMarked(m);
            if (in[i + cr + 1] == kLF) {
                storeWord(out + n, w >> (8 * start));
                n += cr - start;
                start = cr + 1;
            }
        }
        if (start < 8) {
            storeWord(out + n, w >> (8 * start));
            n += 8 - start;
        }
    }
    for (; i + 1 < count; ++i) {
        if (in[i] != kCR || in[i + 1] != kLF) {
            out[n++] = in[i];
        }
    }
    if (in[count - 1] == kCR) {
        heldCr = true;  // its LF, if any, is in the next run
    } else {
        out[n++] = in[count - 1];
    }
    return static_cast<uint16_t>(n);
}

uint16_t TextToFile::finish(uint8_t* out) {
    if (!heldCr) {
        return 0;
    }
    heldCr = false;
    out[0] = kCR;
    return 1;
}
