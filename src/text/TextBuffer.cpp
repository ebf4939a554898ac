// Line primitives as plain byte scans: backwards for LF then the CR before it, forwards for
// CR then the LF after it. Nothing is cached; with at most 64 KiB the scans are cheap.
#include "text/TextBuffer.h"

bool TextBuffer::breakAt(Offset p) const {
    return static_cast<uint32_t>(p) + 1 < length && byteAt(p) == kCR &&
           byteAt(static_cast<Offset>(p + 1)) == kLF;
}

bool TextBuffer::openGap(Offset at, uint32_t n) {
    if (length + n > kMaxLength) {
        return false;
    }
    platform::moveInBlock(block, static_cast<Offset>(at + n), at,
                          static_cast<uint16_t>(length - at));
    length = static_cast<Offset>(length + n);
    return true;
}

void TextBuffer::removeBytes(Offset at, Offset n) {
    platform::moveInBlock(block, at, static_cast<Offset>(at + n),
                          static_cast<uint16_t>(length - at - n));
    length = static_cast<Offset>(length - n);
}

void TextBuffer::copyOut(uint8_t* to, Offset from, Offset n) const {
    platform::copyFromBlock(to, block, from, n);
}

void TextBuffer::copyIn(Offset to, const uint8_t* from, Offset n) {
    platform::copyToBlock(block, to, from, n);
}

Offset TextBuffer::lineStart(Offset p) const {
    // An LF at q (q <= p - 1) with a CR at q - 1 is a break lying wholly before p.
    for (Offset q = p; q > 1;) {
        --q;
        if (byteAt(q) == kLF && byteAt(static_cast<Offset>(q - 1)) == kCR) {
            return static_cast<Offset>(q + 1);
        }
    }
    return 0;
}

Offset TextBuffer::previousBreak(Offset p) const {
    Offset start = lineStart(p);
    return start == 0 ? 0 : static_cast<Offset>(start - 2);
}

Found TextBuffer::findBreak(Offset p) const {
    for (uint32_t c = p; c + 1 < length; ++c) {
        if (byteAt(static_cast<Offset>(c)) == kCR && byteAt(static_cast<Offset>(c + 1)) == kLF) {
            return {static_cast<Offset>(c), true};
        }
    }
    return {length, false};
}

Offset TextBuffer::skipBreak(Offset p) const { return breakAt(p) ? static_cast<Offset>(p + 2) : p; }

Found TextBuffer::nextLineStart(Offset p) const {
    Found b = findBreak(p);
    if (!b.found) {
        return b;
    }
    return {static_cast<Offset>(b.at + 2), true};
}

Offset TextBuffer::previousLineStart(Offset s) const { return lineStart(previousBreak(s)); }

uint32_t TextBuffer::displayColumn(Offset p) const {
    uint32_t column = 0;
    for (Offset q = lineStart(p); q < p; ++q) {
        uint8_t b = byteAt(q);
        if (b == kCR && breakAt(q)) {
            continue;  // the CR of a line break takes no column
        }
        column += columnsOf(b, column);
    }
    return column;
}
