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
};

}  // namespace

Offset drawRow(const TextArea& a, Offset s, uint8_t r) {
    const TextBuffer& t = a.text;
    RowPainter row{a, r};
    uint32_t p = s;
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
            do {
                row.emit(' ', q);
            } while (((row.hidden + row.col) & 7) != 0 && !row.full());
        } else {
            row.emit(b, q);
        }
        if (row.full()) {
            bool fits = p == t.length ||
                        (t.byteAt(static_cast<Offset>(p)) == kCR &&
                         (p + 1 == t.length || t.byteAt(static_cast<Offset>(p + 1)) == kLF));
            if (!fits) {
                writeCell(a.screen, r, static_cast<uint8_t>(a.screen.screenColumns - 1),
                          kLongLineMarker, a.screen.reverseAttribute);
            }
            return p == t.length ? t.length : t.nextLineStart(static_cast<Offset>(p)).at;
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

void drawCursorLine(const TextArea& a) {
    if (a.view.row <= a.screen.lastTextRow) {
        drawRow(a, a.text.lineStart(a.view.cursor), a.view.row);
    }
}
