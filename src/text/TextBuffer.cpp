// Line primitives as block scans (the platform's memchr or REPNE SCASB) for CR, LF and TAB.
// Nothing is cached: a scan of the whole 64 KiB is a few microseconds.
#include "text/TextBuffer.h"

#include "charset/Ascii.h"
#include "text/Journal.h"

bool TextBuffer::breakAt(Offset p) const {
    return static_cast<uint32_t>(p) + 1 < length && byteAt(p) == kCR &&
           byteAt(static_cast<Offset>(p + 1)) == kLF;
}

bool TextBuffer::openGap(Offset at, uint32_t n) {
    PCPAD_ASSERT(at <= length);
    if (length + n > kMaxLength) {
        return false;
    }
    if (journal != nullptr) {
        journal->inserting(*this, at, n);
    }
    platform::moveInBlock(block, static_cast<Offset>(at + n), at,
                          static_cast<uint16_t>(length - at));
    length = static_cast<Offset>(length + n);
    if (n != 0) {
        changed();  // no gap, no change
    }
    return true;
}

void TextBuffer::store(Offset p, uint8_t b) {
    if (journal != nullptr) {
        journal->replacing(*this, p, &b, 1);
    }
    platform::setBlockByte(block, p, b);
#if defined(PCPAD_UNICODE)
    highBytes = highBytes || (b >= 0x80 && utf8);
#endif
    changed();
}

void TextBuffer::removeBytes(Offset at, Offset n) {
    PCPAD_ASSERT(static_cast<uint32_t>(at) + n <= length);
    if (journal != nullptr) {
        journal->removing(*this, at, n);
    }
    platform::moveInBlock(block, at, static_cast<Offset>(at + n),
                          static_cast<uint16_t>(length - at - n));
    length = static_cast<Offset>(length - n);
    if (n != 0) {
        changed();
    }
}

void TextBuffer::copyOut(uint8_t* to, Offset from, Offset n) const {
    platform::copyFromBlock(to, block, from, n);
}

void TextBuffer::copyIn(Offset to, const uint8_t* from, Offset n) {
    if (journal != nullptr) {
        journal->replacing(*this, to, from, n);
    }
    platform::copyToBlock(block, to, from, n);
#if defined(PCPAD_UNICODE)
    noteBytes(to, n);
#endif
    if (n != 0) {
        changed();
    }
}

void TextBuffer::beginRewrite(Offset at, Offset n, uint32_t m) {
    if (journal != nullptr) {
        journal->removing(*this, at, n);
        journal->inserting(*this, at, m);
    }
    rewriting_ = journal;
    journal = nullptr;
}

void TextBuffer::endRewrite() {
    journal = rewriting_;
    rewriting_ = nullptr;
}

void TextBuffer::moveBytes(Offset to, Offset from, Offset n) {
    platform::moveInBlock(block, to, from, n);
    if (n != 0 && to != from) {
        changed();
    }
}

Offset TextBuffer::lineStart(Offset p) const {
    // A break lies wholly before p where an LF at q (1 <= q < p) has a CR at q - 1. The search
    // goes down by whichever of the two bytes is rarer there: an LF without a CR before it
    // sends it on to the CR below, a CR without an LF after it to the LF below that.
    uint32_t end = p;
    while (end > 1) {
        Offset lf = findByteBackward(1, static_cast<Offset>(end), kLF);
        if (lf == end) {
            return 0;
        }
        if (byteAt(static_cast<Offset>(lf - 1)) == kCR) {
            return static_cast<Offset>(lf + 1);
        }
        Offset cr = findByteBackward(0, static_cast<Offset>(lf - 1), kCR);
        if (cr == lf - 1) {
            return 0;
        }
        if (byteAt(static_cast<Offset>(cr + 1)) == kLF) {
            return static_cast<Offset>(cr + 2);
        }
        end = cr + 1u;  // a break below has its CR below this one, its LF at cr or lower
    }
    return 0;
}

Offset TextBuffer::previousBreak(Offset p) const {
    Offset start = lineStart(p);
    return start == 0 ? 0 : static_cast<Offset>(start - 2);
}

Found TextBuffer::findBreak(Offset p) const {
    // Upwards by whichever of CR and LF is rarer, as lineStart goes down.
    uint32_t from = p;
    while (from + 1 < length) {
        Offset last = static_cast<Offset>(length - 1);  // a CR here has no LF after it
        Offset cr = findByteForward(static_cast<Offset>(from), last, kCR);
        if (cr == last) {
            break;
        }
        if (byteAt(static_cast<Offset>(cr + 1)) == kLF) {
            return {cr, true};
        }
        Offset lf = findByteForward(static_cast<Offset>(cr + 2), length, kLF);
        if (lf == length) {
            break;
        }
        if (byteAt(static_cast<Offset>(lf - 1)) == kCR) {
            return {static_cast<Offset>(lf - 1), true};
        }
        from = lf;  // a break above has its CR at this LF or above
    }
    return {length, false};
}

Offset TextBuffer::skipBreak(Offset p) const { return breakAt(p) ? static_cast<Offset>(p + 2) : p; }

Offset TextBuffer::breaksAround(Offset at, Offset n) const {
    Offset count = 0;
    Offset end = static_cast<Offset>(at + n);
    for (Offset p = at > 0 ? static_cast<Offset>(at - 1) : at; p < end; ++p) {
        count = static_cast<Offset>(count + (breakAt(p) ? 1 : 0));
    }
    return count;
}

Found TextBuffer::nextLineStart(Offset p) const {
    Found b = findBreak(p);
    if (!b.found) {
        return b;
    }
    return {static_cast<Offset>(b.at + 2), true};
}

Offset TextBuffer::previousLineStart(Offset s) const { return lineStart(previousBreak(s)); }

uint32_t TextBuffer::asciiColumns(Offset from, Offset to, uint32_t column) const {
    for (Offset q = from; q < to;) {
        Offset tab = findByteForward(q, to, kTab);
        column += static_cast<uint32_t>(tab - q);
        if (tab == to) {
            break;
        }
        column += 8 - (column & 7);
        q = static_cast<Offset>(tab + 1);
    }
    return column;
}

#if defined(PCPAD_UNICODE)

namespace {

// How many of the eight bytes at text[q] come before the first one above 7Fh or TAB: a column
// each (8: none of them is either).
uint32_t plainOfEight(const uint8_t* text, uint32_t q) {
    uint64_t w = 0;
    __builtin_memcpy(&w, text + q, sizeof w);
    uint64_t tabs = w ^ 0x0909090909090909u;  // a zero byte where w holds a TAB
    // The high bit of each byte above 7Fh and of each TAB (of a byte after one too, at worst,
    // which the first found is never).
    uint64_t stops = (w | ((tabs - 0x0101010101010101u) & ~tabs)) & 0x8080808080808080u;
#if __BYTE_ORDER__ == __ORDER_LITTLE_ENDIAN__
    return stops == 0 ? 8u : static_cast<uint32_t>(__builtin_ctzll(stops)) / 8u;
#else
    return stops == 0 ? 8u : 0u;
#endif
}

}  // namespace

// A UTF-8 text's line up to its first byte above 7Fh is counted as a PC text's; from there on
// a character at a time, decoded once, the ASCII between its characters up to eight bytes a
// step.
uint32_t TextBuffer::characterColumns(Offset s, Offset p) const {
    if (p <= s) {
        return 0;
    }
    const uint8_t* text = bytes();
    auto q = static_cast<uint32_t>(characters::firstHigh(text, s, p));
    uint32_t column = asciiColumns(s, static_cast<Offset>(q), 0);
    while (q < p) {
        if (q + 8 <= p) {
            uint32_t plain = plainOfEight(text, q);
            column += plain;
            q += plain;
            if (plain == 8) {
                continue;
            }
        }
        uint8_t b = text[q];
        if (b < 0x80) {
            column += b == kTab ? 8 - (column & 7) : 1;
            ++q;
            continue;
        }
        characters::Unit u = characters::unitAt(text, q, length);
        column += characters::columnsOfUnit(text, q, u);
        q += u.length;
    }
    if (p > s && breakAt(static_cast<Offset>(p - 1))) {
        --column;
    }
    return column;
}
#endif

uint32_t TextBuffer::displayColumn(Offset p) const {
    // Every byte takes a column but a TAB, which goes to the next multiple of 8, and the CR of
    // a line break, which takes none: no break lies wholly between the line start and p, so
    // that can only be a CR just before p with its LF at p.
    Offset s = lineStart(p);
#if defined(PCPAD_UNICODE)
    if (byCharacters()) {
        return characterColumns(s, p);
    }
#endif
    uint32_t column = asciiColumns(s, p, 0);
    if (p > s && breakAt(static_cast<Offset>(p - 1))) {
        --column;
    }
    return column;
}
