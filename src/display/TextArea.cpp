// Drawing a line into the cells of one row.
#include "display/TextArea.h"

namespace {

// Emits bytes into one row, first consuming the columns hidden by the sideways scroll.
struct RowPainter {
    const TextArea& a;
    uint8_t r;
    uint32_t hidden = 0;  // hidden columns consumed
    unsigned col = 0;     // next screen column

    bool full() const { return col >= a.screen.screenColumns; }

    void emit(uint8_t b, Offset p) {
        if (hidden < a.view.horizontalOffset) {
            ++hidden;
            return;
        }
        uint8_t attr = a.screen.normalAttribute;
        if (a.match.matchShown && a.match.matchStart <= p && p < a.match.matchEnd) {
            attr = a.screen.matchAttribute;
        } else if (a.block.blockStart <= p && p < a.block.blockEnd) {
            attr = a.screen.reverseAttribute;
        }
        writeCell(a.screen, r, static_cast<uint8_t>(col), b, attr);
        ++col;
    }

    // A TAB: blanks to the next multiple of 8 columns of the line, or to the row's end.
    void emitTab(Offset p) {
        do {
            emit(' ', p);
        } while (((hidden + col) & 7) != 0 && !full());
    }

    // The bytes from `p` on, as they are in normalAttribute, up to a TAB, a CR, the text's end
    // or the row's; `p` is left after the last one drawn. For a row with nothing hidden at the
    // left and no match or block among its bytes.
    void emitPlain(uint32_t& p) {
        const TextBuffer& t = a.text;
        while (col < a.screen.screenColumns && p < t.length) {
            uint8_t b = t.byteAt(static_cast<Offset>(p));
            if (b == kCR || b == kTab) {
                return;
            }
            writeCell(a.screen, r, static_cast<uint8_t>(col), b, a.screen.normalAttribute);
            ++col;
            ++p;
        }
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

}  // namespace

Offset drawRow(const TextArea& a, Offset s, uint8_t r) {
    const TextBuffer& t = a.text;
    RowPainter row{a, r};
    uint32_t p = s;
    // Most rows: nothing hidden at the left, no match, no block among the bytes that can reach
    // the screen (one column each at least), so every cell until a TAB or CR is the byte
    // itself in normalAttribute.
    uint32_t reach = static_cast<uint32_t>(s) + a.screen.screenColumns;
    if (a.view.horizontalOffset == 0 && !a.match.matchShown &&
        (a.block.blockEnd <= s || a.block.blockStart >= reach)) {
        row.emitPlain(p);
        if (row.full()) {
            return endFullRow(a, p, r);
        }
    }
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
