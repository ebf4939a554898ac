// Stepping through a UTF-8 text by characters and counting its columns.
#include "charset/Characters.h"

#if defined(PCPAD_UNICODE)
#include "charset/Ascii.h"
#include "charset/Utf8.h"

namespace characters {
namespace {

// Walks a UTF-8 text forwards and backwards by whole characters and counts display columns. unitAt
// or unitBefore marks off one code point or stray byte, columnsOfUnit gives its width, and
// joinsBefore uses that width to attach zero-width code points to what stands before them. No
// state is kept between calls: each works from the text, an offset and an exclusive end.
bool isContinuation(uint8_t byte) { return (byte & 0xC0) == 0x80; }

}  // namespace

// A sequence that is invalid or cut off by `end` gives up its lead byte alone, so the bytes after
// it are looked at afresh: E2h 82h 41h yields two stray bytes, then 'A'.
Unit longerUnitAt(const uint8_t* text, uint32_t p, uint32_t end) {
    uint8_t lead = text[p];
    Utf8Decoder decoder;
    for (uint32_t q = p; q < end && q < p + 4u; ++q) {
        Utf8Decoder::Step step = decoder.feed(text[q]);
        if (step == Utf8Decoder::Complete) {
            return Unit{decoder.codePoint, decoder.length, false};
        }
        if (step == Utf8Decoder::Invalid) {
            break;
        }
    }
    return Unit{lead, 1, true};
}

Unit unitBefore(const uint8_t* text, uint32_t p) {
    uint8_t last = text[p - 1];
    if (last < 0x80) {
        return Unit{last, 1, false};
    }
    // A sequence ends at p only when its lead byte, at most 4 back, starts one of exactly that
    // length: whatever else lies there, the byte before p is a character alone.
    for (uint32_t k = 1; k <= 4 && k <= p; ++k) {
        uint8_t b = text[p - k];
        if (!isContinuation(b)) {
            // With p as the end, a sequence that would run past p comes back stray, and one that
            // ends sooner fails the length test: in C3h A9h A9h the lead is found at k = 3 with
            // length 2, so the last A9h stands alone.
            Unit u = unitAt(text, p - k, p);
            if (!u.stray && u.length == k) {
                return u;
            }
            break;
        }
    }
    return Unit{last, 1, true};
}

uint8_t columnsBeyondLatin(const uint8_t* text, uint32_t p, const Unit& u) {
    uint8_t width = platform::characterWidth(u.codePoint);
    if (width != 0) {
        // `p == 0` is tested first, so the byte before the text is never read.
        return width;
    }
    // Zero-width: with the character before it, but on its own at the text's start (the
    // byte-order mark there among them) and after a line's end.
    return p == 0 || text[p - 1] == kCR || text[p - 1] == kLF ? 1 : 0;
}

bool joinsBefore(const uint8_t* text, uint32_t p, const Unit& u) {
    return !u.stray && u.codePoint >= 0x300 && columnsOfUnit(text, p, u) == 0;
}

uint32_t nextCharacter(const uint8_t* text, uint32_t p, uint32_t end) {
    uint8_t lead = text[p];
    uint32_t q = p + (lead < 0x80 ? 1u : unitAt(text, p, end).length);
    if (lead == kCR || lead == kLF) {
        return q;
    }
    // An ASCII byte never joins, so it ends the character without being decoded.
    while (q < end && text[q] >= 0x80) {
        Unit u = unitAt(text, q, end);
        if (!joinsBefore(text, q, u)) {
            break;
        }
        q += u.length;
    }
    return q;
}

uint32_t previousCharacter(const uint8_t* text, uint32_t p, uint32_t floor) {
    for (;;) {
        Unit u = unitBefore(text, p);
        p -= u.length;
        // A zero-width unit belongs to what precedes it, so the walk goes on: from the end of 65h
        // CCh 81h, p goes 3, 1, 0.
        if (p <= floor || !joinsBefore(text, p, u)) {
            return p;
        }
    }
}

// Finishes the sequence p lies in, then passes the zero-width units that follow: in C3h A9h CCh
// 81h, p = 1 moves to 2, then to 4.
uint32_t characterBoundary(const uint8_t* text, uint32_t p, uint32_t end) {
    if (p >= end || text[p] < 0x80) {
        return p;
    }
    // Inside a sequence that begins up to three bytes before p?
    for (uint32_t k = 1; k <= 3 && k <= p && isContinuation(text[p]); ++k) {
        if (!isContinuation(text[p - k])) {
            Unit u = unitAt(text, p - k, end);
            if (!u.stray && u.length > k) {
                p = p - k + u.length;
            }
            break;
        }
    }
    while (p < end && text[p] >= 0x80) {
        Unit u = unitAt(text, p, end);
        if (!joinsBefore(text, p, u)) {
            break;
        }
        p += u.length;
    }
    return p;
}

uint32_t columnsOf(const uint8_t* text, uint32_t p, uint32_t end, uint32_t column) {
    uint8_t lead = text[p];
    if (lead < 0x80) {
        // From column 10 a TAB takes 8 - 2 = 6 columns, to 16; from a multiple of 8 it takes all
        // 8.
        return lead == kTab ? 8 - (column & 7) : 1;
    }
    return columnsOfUnit(text, p, unitAt(text, p, end));
}

uint32_t step(const uint8_t* text, uint32_t p, uint32_t end, uint32_t column, uint32_t& next) {
    uint8_t lead = text[p];
    uint32_t columns = 1;
    if (lead < 0x80) {
        columns = lead == kTab ? 8 - (column & 7) : 1;
        next = p + 1;
    } else {
        Unit u = unitAt(text, p, end);
        columns = columnsOfUnit(text, p, u);
        next = p + u.length;
    }
    if (lead == kCR || lead == kLF) {
        return columns;
    }
    // The units passed here have no columns, so only `next` moves.
    while (next < end && text[next] >= 0x80) {
        Unit u = unitAt(text, next, end);
        if (!joinsBefore(text, next, u)) {
            break;
        }
        next += u.length;
    }
    return columns;
}

uint32_t columnsAcross(const uint8_t* text, uint32_t from, uint32_t to, uint32_t column) {
    uint32_t p = from;
    while (p < to) {
        uint8_t b = text[p];
        if (b < 0x80) {
            column += b == kTab ? 8 - (column & 7) : 1;
            ++p;
            continue;
        }
        // Decoded with `to` as the end: a sequence that `to` cuts counts one column for each of
        // its bytes before it.
        Unit u = unitAt(text, p, to);
        column += columnsOfUnit(text, p, u);
        p += u.length;
    }
    return column;
}

uint32_t firstHigh(const uint8_t* text, uint32_t from, uint32_t to) {
    uint32_t p = from;
    for (; p + 8 <= to; p += 8) {
        uint64_t w = 0;
        // Copied with memcpy because text + p may be unaligned. The mask only tells that the word
        // holds a high byte; the loop below finds which, whatever the byte order.
        __builtin_memcpy(&w, text + p, sizeof w);
        if ((w & 0x8080808080808080u) != 0) {
            break;
        }
    }
    while (p < to && text[p] < 0x80) {
        ++p;
    }
    return p;
}

}  // namespace characters
#endif
