// Drawing a line into the cells of one row.
#include "display/TextArea.h"

#include "charset/Ascii.h"

namespace {

#if defined(PCPAD_UNICODE)
// The bytes at which a plain stretch of a row ends: CR and TAB, and in a UTF-8 text every byte
// above 7Fh.
struct Stops {
    bool pc[256];
    bool utf8[256];
};
constexpr Stops makeStops() {
    Stops s{};
    for (unsigned b = 0; b < 256; ++b) {
        s.pc[b] = b == kCR || b == kTab;
        s.utf8[b] = s.pc[b] || b >= 0x80;
    }
    return s;
}
constexpr Stops kStops = makeStops();
#endif

// Emits bytes into one row, first consuming the columns hidden by the sideways scroll.
struct RowPainter {
    const TextArea& a;
    uint8_t r;
    uint32_t hidden = 0;  // hidden columns consumed
    unsigned col = 0;     // next screen column
#if defined(PCPAD_UNICODE)
    int baseCell = -1;      // the column of the last character drawn, -1 when it is hidden
    bool plainRow = false;  // nothing of the row is hidden, in a match or in the block
#endif

    bool full() const { return col >= a.screen.screenColumns; }

    uint8_t attributeAt(Offset p) const {
        if (a.match.matchShown && a.match.matchStart <= p && p < a.match.matchEnd) {
            return a.screen.matchAttribute;
        }
        if (a.block.blockStart <= p && p < a.block.blockEnd) {
            return a.screen.reverseAttribute;
        }
        return a.screen.normalAttribute;
    }

    void emit(uint8_t b, Offset p) {
        if (hidden < a.view.horizontalOffset) {
            ++hidden;
            return;
        }
        writeCell(a.screen, r, static_cast<uint8_t>(col), b, attributeAt(p));
        ++col;
    }

#if defined(PCPAD_UNICODE)
    // The character of a UTF-8 text at p whose first byte is above 7Fh; gives the offset after
    // its bytes. A zero-width one goes into the cell of the character before it.
    uint32_t emitCharacter(Offset p) {
        const uint8_t* text = a.text.bytes();
        characters::Unit u = characters::unitAt(text, p, a.text.length);
        unsigned width = characters::columnsOfUnit(text, p, u);
        if (width == 0) {
            if (baseCell >= 0) {
                platform::addToGlyphCell(a.screen.videoSegment,
                                         static_cast<uint16_t>(r * a.screen.screenColumns +
                                                               static_cast<unsigned>(baseCell)),
                                         u.codePoint);
            }
            return p + u.length;
        }
        platform::Glyph glyph = platform::kUnicodeGlyph | u.codePoint;
        if (u.stray) {
            glyph = platform::kStrayByteGlyph | u.codePoint;
        } else if (p == 0 && u.codePoint == characters::kByteOrderMark) {
            glyph = platform::kByteOrderMarkGlyph;
        }
        uint8_t attr = plainRow ? a.screen.normalAttribute : attributeAt(p);
        uint32_t offset = a.view.horizontalOffset;
        baseCell = -1;
        if (hidden + width <= offset) {
            hidden += width;
        } else if (hidden < offset || col + width > a.screen.screenColumns) {
            // Cut by the sideways offset or by the right edge: one column, marked.
            hidden = hidden < offset ? hidden + 1 : hidden;
            baseCell = static_cast<int>(col);
            writeGlyphCell(a.screen, r, static_cast<uint8_t>(col++), platform::kCutWideGlyph, attr);
        } else {
            baseCell = static_cast<int>(col);
            writeGlyphCell(a.screen, r, static_cast<uint8_t>(col++), glyph, attr);
            if (width == 2) {
                writeGlyphCell(a.screen, r, static_cast<uint8_t>(col++), platform::kWideRightGlyph,
                               attr);
            }
        }
        return p + u.length;
    }

    // What a UTF-8 text's byte b at p begins; gives the offset after it. A byte below 80h is a
    // cell of its own like a PC text's.
    uint32_t emitUtf8(uint8_t b, Offset p) {
        if (b >= 0x80) {
            return emitCharacter(p);
        }
        if (b == kTab) {
            emitTab(p);
        } else {
            baseCell = hidden < a.view.horizontalOffset ? -1 : static_cast<int>(col);
            emit(b, p);
        }
        return p + 1u;
    }
#endif

    // A TAB: blanks to the next multiple of 8 columns of the line, or to the row's end.
    void emitTab(Offset p) {
#if defined(PCPAD_UNICODE)
        baseCell = hidden < a.view.horizontalOffset ? -1 : static_cast<int>(col);
#endif
        do {
            emit(' ', p);
        } while (((hidden + col) & 7) != 0 && !full());
    }

    // The bytes from `p` on, as they are in normalAttribute, up to a TAB, a CR, the text's end
    // or the row's (in a UTF-8 text, a byte above 7Fh too); `p` is left after the last one
    // drawn. For a row with nothing hidden at the left and no match or block among its bytes.
    void emitPlain(uint32_t& p) {
        const TextBuffer& t = a.text;
#if defined(PCPAD_UNICODE)
        // One look-up a byte: a UTF-8 text stops at the bytes above 7Fh as well.
        const bool* stops = t.byCharacters() ? kStops.utf8 : kStops.pc;
        unsigned first = col;
        while (col < a.screen.screenColumns && p < t.length) {
            uint8_t b = t.byteAt(static_cast<Offset>(p));
            if (stops[b]) {
                break;
            }
            writeCell(a.screen, r, static_cast<uint8_t>(col), b, a.screen.normalAttribute);
            ++col;
            ++p;
        }
        if (col > first) {
            baseCell = static_cast<int>(col - 1);
        }
#else
        while (col < a.screen.screenColumns && p < t.length) {
            uint8_t b = t.byteAt(static_cast<Offset>(p));
            if (b == kCR || b == kTab) {
                return;
            }
            writeCell(a.screen, r, static_cast<uint8_t>(col), b, a.screen.normalAttribute);
            ++col;
            ++p;
        }
#endif
    }
};

}  // namespace

namespace {

// The row is full: the long-line marker goes in its last cell unless the line ends right there;
// gives the start of the next line. p is the offset after the last byte drawn.
Offset endFullRow(const TextArea& a, uint32_t p, uint8_t r) {
    const TextBuffer& t = a.text;
    bool fits =
        p == t.length || (t.byteAt(static_cast<Offset>(p)) == kCR &&
                          (p + 1 == t.length || t.byteAt(static_cast<Offset>(p + 1)) == kLF));
    if (!fits) {
        writeCell(a.screen, r, static_cast<uint8_t>(a.screen.screenColumns - 1), kLongLineMarker,
                  a.screen.reverseAttribute);
    }
    return p == t.length ? t.length : t.nextLineStart(static_cast<Offset>(p)).at;
}

#if defined(PCPAD_UNICODE)
// The zero-width characters that go with the last one drawn on a full row, into its cell;
// gives the offset after them.
uint32_t takeJoining(RowPainter& row, uint32_t p) {
    const TextBuffer& t = row.a.text;
    while (t.byCharacters() && p < t.length && t.byteAt(static_cast<Offset>(p)) >= 0x80 &&
           characters::joinsBefore(t.bytes(), p, characters::unitAt(t.bytes(), p, t.length))) {
        p = row.emitCharacter(static_cast<Offset>(p));
    }
    return p;
}

// The rest of a UTF-8 text's row, from p on; with `plain`, the ASCII between its other
// characters a stretch at a time (the first stretch already drawn when `plainDrawn`).
Offset drawUtf8Row(RowPainter& row, uint32_t p, bool plain, bool plainDrawn) {
    const TextBuffer& t = row.a.text;
    row.plainRow = plain;
    if (plain && !plainDrawn) {
        row.emitPlain(p);
        if (row.full()) {
            return endFullRow(row.a, takeJoining(row, p), row.r);
        }
    }
    for (;;) {
        if (p >= t.length) {
            clearToEndOfRow(row.a.screen, row.r, static_cast<uint8_t>(row.col));
            return t.length;
        }
        auto q = static_cast<Offset>(p);
        uint8_t b = t.byteAt(q);
        if (b == kCR && t.breakAt(q)) {
            clearToEndOfRow(row.a.screen, row.r, static_cast<uint8_t>(row.col));
            return static_cast<Offset>(p + 2);
        }
        p = row.emitUtf8(b, q);
        if (row.full()) {
            return endFullRow(row.a, takeJoining(row, p), row.r);
        }
        if (plain) {
            row.emitPlain(p);
            if (row.full()) {
                return endFullRow(row.a, takeJoining(row, p), row.r);
            }
        }
    }
}
#endif

}  // namespace

Offset drawRow(const TextArea& a, Offset s, uint8_t r) {
    const TextBuffer& t = a.text;
    RowPainter row{a, r};
    uint32_t p = s;
    // Most rows: nothing hidden at the left, no match, no block among the bytes that can reach
    // the screen (one column each at least), so every cell until a TAB or CR is the byte
    // itself in normalAttribute.
    uint32_t reach = static_cast<uint32_t>(s) + a.screen.screenColumns;
    bool plainDrawn = a.view.horizontalOffset == 0 && !a.match.matchShown &&
                      (a.block.blockEnd <= s || a.block.blockStart >= reach);
    if (plainDrawn) {
        row.emitPlain(p);
        if (row.full()) {
#if defined(PCPAD_UNICODE)
            p = takeJoining(row, p);
#endif
            return endFullRow(a, p, r);
        }
    }
#if defined(PCPAD_UNICODE)
    if (t.byCharacters()) {
        // Its bytes need not reach as far as its columns: only a row with no block on or after
        // it draws its ASCII stretches as they are.
        bool plain = a.view.horizontalOffset == 0 && !a.match.matchShown &&
                     (a.block.blockEnd <= s || a.block.blockStart >= a.block.blockEnd);
        return drawUtf8Row(row, p, plain, plainDrawn);
    }
#endif
    for (;;) {
        if (p >= t.length) {
            clearToEndOfRow(a.screen, r, static_cast<uint8_t>(row.col));
            return t.length;
        }
        Offset q = static_cast<Offset>(p);
        uint8_t b = t.byteAt(q);
        ++p;
        if (b == kCR && t.breakAt(q)) {
            clearToEndOfRow(a.screen, r, static_cast<uint8_t>(row.col));
            return static_cast<Offset>(p + 1);
        }
        if (b == kTab) {
            row.emitTab(q);
        } else {
            row.emit(b, q);
        }
        if (row.full()) {
            return endFullRow(a, p, r);
        }
    }
}

void drawTextArea(const TextArea& a) {
    Offset s = a.view.top;
    for (unsigned r = 0; r <= a.screen.lastTextRow; ++r) {
        s = drawRow(a, s, static_cast<uint8_t>(r));
    }
}

void drawFromCursorLine(const TextArea& a) {
    Offset s = a.text.lineStart(a.view.cursor);
    for (unsigned r = a.view.row; r <= a.screen.lastTextRow; ++r) {
        s = drawRow(a, s, static_cast<uint8_t>(r));
    }
}

Offset lineOnRow(const TextArea& a, uint8_t r) {
    const TextBuffer& t = a.text;
    unsigned row = a.view.row;
    Offset s = a.view.top;
    unsigned steps = r;
    if (r >= row || row - r < r) {
        s = t.lineStart(a.view.cursor);
        for (; row > r; --row) {
            s = t.previousLineStart(s);
        }
        steps = r - row;
    }
    for (; steps > 0; --steps) {
        s = t.nextLineStart(s).at;
    }
    return s;
}

void scrollTextRows(const TextArea& a, uint8_t first, int n, Offset broughtStart) {
    const Screen& s = a.screen;
    platform::scrollWindow(first, s.lastTextRow, s.screenColumns, n, s.normalAttribute);
    unsigned from = n > 0 ? s.lastTextRow + 1u - static_cast<unsigned>(n) : first;
    unsigned to = n > 0 ? s.lastTextRow : first + static_cast<unsigned>(-n) - 1u;
    Offset start = broughtStart;
    for (unsigned r = from; r <= to; ++r) {
        start = drawRow(a, start, static_cast<uint8_t>(r));
    }
}

void drawCursorLine(const TextArea& a) {
    if (a.view.row <= a.screen.lastTextRow) {
        drawRow(a, a.text.lineStart(a.view.cursor), a.view.row);
    }
}
