// The translation between a file's bytes and the text's: the survey that tells a file's form,
// and an LF file's line ends as the text holds them (the way back is the writer's, in
// files/TextFile.cpp).
#include "charset/Translation.h"

#include "charset/Ascii.h"

namespace {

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

// How many bytes a mask of matches marks: shifts and adds, which every target has.
uint32_t marked(uint64_t mask) {
    uint64_t ones = mask >> 7;  // one 1 in each marked byte
    ones += ones >> 32;
    ones += ones >> 16;
    ones += ones >> 8;
    return static_cast<uint32_t>(ones & 0xFF);
}

bool isContinuation(uint8_t byte) { return (byte & 0xC0) == 0x80; }

// The decoder's fast path: the length of the valid character of two or three bytes that starts
// at in[i] and ends within the run, with its code point; 0 for anything else, which
// Utf8Decoder::feed then takes a byte at a time (the two agree on every such character). Most
// characters of a text take this way.
uint16_t shortSequence(const uint8_t* in, uint16_t i, uint16_t count, uint32_t& codePoint) {
    uint8_t lead = in[i];
    if (lead >= 0xC2 && lead <= 0xDF && i + 1u < count && isContinuation(in[i + 1])) {
        codePoint = (lead & 0x1Fu) << 6 | (in[i + 1] & 0x3Fu);
        return 2;
    }
    if (lead >= 0xE0 && lead <= 0xEF && i + 2u < count && isContinuation(in[i + 1]) &&
        isContinuation(in[i + 2])) {
        codePoint = (lead & 0x0Fu) << 12 | (in[i + 1] & 0x3Fu) << 6 | (in[i + 2] & 0x3Fu);
        bool surrogate = codePoint >= 0xD800 && codePoint <= 0xDFFF;
        return codePoint >= 0x800 && !surrogate ? 3 : 0;
    }
    return 0;
}

}  // namespace

void FileSurvey::add(const uint8_t* bytes, uint16_t count) {
    // Line ends first, a word at a time; most files are ASCII and need nothing more.
    uint32_t feeds = 0;
    uint64_t cr = 0;
    uint64_t high = 0;
    uint32_t i = 0;
    for (; i + 8 <= count; i += 8) {
        uint64_t w = wordAt(bytes + i);
        feeds += marked(matches(w, kLF));
        cr |= matches(w, kCR);
        high |= w;
    }
    for (; i < count; ++i) {
        uint8_t b = bytes[i];
        feeds += static_cast<uint32_t>(b == kLF);
        cr |= static_cast<uint64_t>(b == kCR);
        high |= b;
    }
    lineFeeds += feeds;
    carriageReturn = carriageReturn || cr != 0;
    if (utf8Valid && ((high & kHighs) != 0 || decoder.expected != 0)) {
        characters(bytes, count);
    }
}

namespace {

// The first byte above 7Fh in in[i..count), or `count`: a word at a time, the byte found in
// the word from its mask.
uint32_t firstHighByte(const uint8_t* in, uint32_t i, uint32_t count) {
    for (; i + 8 <= count; i += 8) {
        uint64_t high = wordAt(in + i) & kHighs;
        if (high != 0) {
            return i + firstMarked(high);
        }
    }
    while (i < count && in[i] < 0x80) {
        ++i;
    }
    return i;
}

}  // namespace

void FileSurvey::addCharacters(const uint8_t* bytes, uint16_t count) {
    if (utf8Valid && (decoder.expected != 0 || firstHighByte(bytes, 0, count) != count)) {
        characters(bytes, count);
    }
}

// The characters of a run that holds some byte above 7Fh, or ends a character.
void FileSurvey::characters(const uint8_t* bytes, uint16_t count) {
    for (uint32_t i = 0; i < count && utf8Valid;) {
        if (decoder.expected == 0) {
            // Outside a sequence: the ASCII skipped, the short characters taken whole.
            i = firstHighByte(bytes, i, count);
            if (i == count) {
                break;
            }
            uint32_t codePoint = 0;
            uint16_t length = shortSequence(bytes, static_cast<uint16_t>(i), count, codePoint);
            if (length > 0) {
                i += length;
                continue;
            }
        }
        if (decoder.feed(bytes[i]) == Utf8Decoder::Invalid) {
            utf8Valid = false;
        }
        ++i;
    }
}

FileForm FileSurvey::form(bool utf8System) const {
    FileForm f;
    bool valid = utf8Valid && decoder.expected == 0;
    if (!carriageReturn && (lineFeeds > 0 || valid)) {
        f.lineEnds = LineEnds::Lf;
    }
    if (valid && utf8System) {
        f.characters = Characters::Utf8;
    }
    return f;
}

uint32_t FileSurvey::textLength(uint32_t fileLength) const {
    return form(false).lineEnds == LineEnds::Lf ? fileLength + lineFeeds : fileLength;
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
